#pragma once

#include "core/monthlycounts.h"

#include <QWidget>

class DesktopServices;
class lList;
class QPushButton;

// A small window with the log's last three years month by month: entries
// and wins as bars, the win rate as a line. It belongs to the log window
// and closes with it, or by its 閉じる button or Esc; it is drawn again when
// the log changes and whenever it is activated.
class MonthlyChart final : public QWidget {
    Q_OBJECT
public:
    static constexpr int Months = 36;

    MonthlyChart(lList &log, DesktopServices &desktop);

    void refresh();
    const QList<MonthCount> &months() const { return m_months; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    lList &m_log;
    DesktopServices &m_desktop;
    QList<MonthCount> m_months;
    bool m_refreshQueued = false;
    QPushButton *m_close = nullptr;  // 閉じる; Esc does the same
};
