/*
 * Connects the find bar, the column headings and the tools to the view model that stands between
 * the log and the list. Search text goes from the bar to the view; when the view reports its lines
 * shown, the totals are refreshed. Heading clicks and the menu's sort items share one path,
 * headingClicked, which changes the sort, moves the mark and brings the current line into sight.
 * That scrolling waits for searchShown while a search is on, since the sorted lines come later
 * then.
 */
#include "entrylog/logviewcontrols.h"

#include "core/desktopservices.h"
#include "desktop/fonts.h"
#include "entrylog/entrylistview.h"
#include "core/entrylogmodel.h"
#include "entrylog/entryviewmodel.h"
#include "entrylog/llist.h"
#include "entrylog/llistlayout.h"
#include "entrylog/logfindbar.h"
#include "entrylog/logtools.h"
#include "core/shownsummary.h"

#include <QAction>
#include <QLabel>
#include <QMouseEvent>

LogViewControls::LogViewControls(lList &window, DesktopServices &desktop, EntryLogModel &log, EntryListView &list,
                                 const std::array<QLabel *, 4> &headings)
    : QObject(&window), m_desktop(desktop), m_log(log), m_list(list), m_headings(headings)
{
    m_view = new EntryViewModel(log, this);
    list.setModel(m_view);

    m_findBar = new LogFindBar(&window);
    m_findBar->setFont(Fonts::font(Fonts::proportionalGothic(), LogLayout::SmallPointSize));
    connect(m_findBar, &LogFindBar::searchChanged, m_view, &EntryViewModel::setSearch);
    connect(m_view, &EntryViewModel::searchShown, this, &LogViewControls::refresh);
    connect(m_view, &EntryViewModel::searchShown, this, [this] {
        // Acts once for a sort that had to wait; later results, with the flag cleared, leave the
        // list where the user has scrolled it.
        if (m_scrollWhenSorted && !m_view->isSearching()) {
            m_scrollWhenSorted = false;
            scrollToCurrent();
        }
    });
    connect(m_findBar->defaultOrder, &QAction::triggered, this, [this] {
        // Unlike a third heading click, this does not scroll to the current line.
        m_view->sortOn(std::nullopt);
        showSortMark();
    });
    connect(m_findBar, &LogFindBar::sortChosen, this, &LogViewControls::headingClicked);
    m_tools = new LogTools(window, desktop);
    connect(m_findBar->chart, &QAction::triggered, m_tools, &LogTools::showChart);
    connect(m_findBar->exportAll, &QAction::triggered, m_tools, [this] { m_tools->exportCsv(false); });
    connect(m_findBar->exportShown, &QAction::triggered, m_tools, [this] { m_tools->exportCsv(true); });
    connect(m_findBar->importCsv, &QAction::triggered, m_tools, &LogTools::importCsv);
    connect(m_findBar->restoreBackup, &QAction::triggered, m_tools, &LogTools::restoreBackup);

    // A click on a column heading sorts by that column.
    for (QLabel *heading : m_headings) {
        heading->setCursor(Qt::PointingHandCursor);
        heading->setToolTip(QStringLiteral("クリックで並べ替え（もう一度で逆順、三度目で元の順）"));
        // A QLabel has no clicked signal, so its presses are watched in eventFilter.
        heading->installEventFilter(this);
    }
    m_sortMark = new QLabel(m_headings[0]->parentWidget());
    m_sortMark->setObjectName(QStringLiteral("SortMark"));
    m_sortMark->setFont(m_headings[0]->font());
    m_sortMark->hide();
    refresh();
}

bool LogViewControls::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        for (std::size_t i = 0; i < m_headings.size(); ++i)
            if (watched == m_headings[i])
                headingClicked(int(i));
    // The press is not swallowed; the label gets it as well.
    return QObject::eventFilter(watched, event);
}

// Ascending, then descending, then the log's own order again.
void LogViewControls::headingClicked(int column)
{
    const auto clicked = EntryColumn(column);
    // An empty sort column equals no heading's, so the first click after the log's own order sorts
    // upwards, as does a change from one column to another.
    if (m_view->sortColumn() != clicked)
        m_view->sortOn(clicked, Qt::AscendingOrder);
    else if (m_view->sortOrder() == Qt::AscendingOrder)
        m_view->sortOn(clicked, Qt::DescendingOrder);
    else
        m_view->sortOn(std::nullopt);
    showSortMark();
    if (m_view->isSearching())
        m_scrollWhenSorted = true;
    else
        scrollToCurrent();
}

void LogViewControls::scrollToCurrent()
{
    if (m_list.currentIndex().isValid())
        m_list.scrollTo(m_list.currentIndex());
}

void LogViewControls::showSortMark()
{
    const auto column = m_view->sortColumn();
    if (!column) {
        m_sortMark->hide();
        return;
    }
    // The column's value is also its index in m_headings, as in headingClicked's cast.
    const QLabel *heading = m_headings[std::size_t(*column)];
    m_sortMark->setText(m_view->sortOrder() == Qt::AscendingOrder ? QStringLiteral("▲") : QStringLiteral("▼"));
    m_sortMark->adjustSize();
    m_sortMark->move(heading->geometry().right() + 3, heading->y());
    m_sortMark->show();
}

void LogViewControls::refresh()
{
    const QDate today = m_desktop.Today();
    // The day is read once and given to both, so the two counts below rest on the same date.
    m_view->setToday(today);
    m_log.setToday(today);
    const qsizetype overdue = m_log.log().overdue();
    // An unfiltered view gives an empty text, which hides the label.
    m_findBar->setShownText(m_view->isFiltered() ? ShownSummary::shown(m_view->shownTotals()) : QString());
    m_findBar->setOverdueText(ShownSummary::overdue(overdue), overdue > 0);
}
