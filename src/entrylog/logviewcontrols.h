#pragma once

#include <QObject>

#include <array>

class DesktopServices;
class EntryListView;
class EntryLogModel;
class EntryViewModel;
class LogFindBar;
class LogTools;
class QLabel;
class lList;

// What the log window has beyond its design: the find bar with its search,
// the totals of what it shows and the tools menu; sorting by the column
// headings; and the overdue marks. It puts the searched and sorted view
// between the log and the list.
class LogViewControls final : public QObject {
    Q_OBJECT
public:
    LogViewControls(lList &window, DesktopServices &desktop, EntryLogModel &log, EntryListView &list,
                    const std::array<QLabel *, 4> &headings);

    EntryViewModel &view() const { return *m_view; }
    LogFindBar &findBar() const { return *m_findBar; }

    // Today's overdue entries, and the totals of the lines shown.
    void refresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void headingClicked(int column);
    void showSortMark();
    void scrollToCurrent();

    DesktopServices &m_desktop;
    EntryLogModel &m_log;
    EntryListView &m_list;
    std::array<QLabel *, 4> m_headings;
    EntryViewModel *m_view = nullptr;
    LogFindBar *m_findBar = nullptr;
    LogTools *m_tools = nullptr;
    QLabel *m_sortMark = nullptr;
    bool m_scrollWhenSorted = false;  // a sort under way on the thread: the current line in sight once it is in
};
