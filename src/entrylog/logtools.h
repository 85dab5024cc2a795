#pragma once

#include <QObject>
#include <QPointer>

class DesktopServices;
class MonthlyChart;
class lList;

// The log window's tools menu: CSV out and in, and the monthly chart.
class LogTools final : public QObject {
    Q_OBJECT
public:
    LogTools(lList &log, DesktopServices &desktop);

    void exportCsv(bool shownOnly);
    void importCsv();
    void showChart();
    // Lets the user choose a backup copy of the log and puts it back.
    void restoreBackup();

private:
    QString folder() const;

    lList &m_log;
    DesktopServices &m_desktop;
    QString m_lastFolder;
    QPointer<MonthlyChart> m_chart;  // a window of the log window's own
};
