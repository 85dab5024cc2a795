#pragma once

#include <QWidget>

class QAction;
class QLabel;
class QLineEdit;
class QToolButton;

// The row over the log window's totals: the search box, the totals of the
// lines it shows, the overdue count, and the menu of the log's tools. The
// search box and the menu are reached by their keys (Ctrl+F and Alt+M), by
// the mouse, and by Tab after the window's designed controls.
class LogFindBar final : public QWidget {
    Q_OBJECT
public:
    explicit LogFindBar(QWidget *parent = nullptr);

    QLineEdit *searchBox() const { return m_search; }
    QToolButton *toolsButton() const { return m_tools; }
    void setShownText(const QString &text);  // empty: hidden
    void setOverdueText(const QString &text, bool any);

    QAction *defaultOrder = nullptr;  // 元の並び順
    QAction *chart = nullptr;
    QAction *exportAll = nullptr;
    QAction *exportShown = nullptr;
    QAction *importCsv = nullptr;
    QAction *restoreBackup = nullptr;
    QAction *undo = nullptr;  // Ctrl+Z
    QAction *redo = nullptr;  // Ctrl+Y

Q_SIGNALS:
    void searchChanged(const QString &text);
    // The menu's sort items, for the keyboard: as a click on that column's heading.
    void sortChosen(int column);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_search = nullptr;
    QLabel *m_shown = nullptr;
    QLabel *m_overdue = nullptr;
    QToolButton *m_tools = nullptr;
};
