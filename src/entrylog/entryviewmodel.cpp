/*
 * Stands between the log's model and its views, and keeps the rows shown in step with the log, the
 * search and the sort order. Changes of the log arrive as signals in pairs, before and after; the
 * handlers carry m_keys, m_folded and m_accepted, all indexed by log line, and then m_rows,
 * indexed by shown row. A search or sort is first noted as wanted, then carried out at once or on
 * the pool's thread from a snapshot, and becomes the one shown only when its result is taken over
 * on this thread. m_generation and m_searchesShown tell whether a snapshot still holds by then.
 */
#include "entrylog/entryviewmodel.h"

#include "core/entrylogmodel.h"
#include "core/entryrecord.h"
#include "core/overdue.h"
#include "core/runonpool.h"

#include <QBrush>
#include <QColor>

#include <algorithm>
#include <limits>
#include <numeric>
#include <utility>

EntryViewModel::EntryViewModel(EntryLogModel &log, QObject *parent) : QAbstractProxyModel(parent), m_log(log)
{
    // With one thread, a search and a sort never run side by side: the later one waits in the
    // pool.
    m_pool.setMaxThreadCount(1);
    setSourceModel(&log);
    connect(&log, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex &, int first, int last) { linesAboutToBeInserted(first, last); });
    connect(&log, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { linesInserted(first, last); });
    connect(&log, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &, int first, int last) { linesRemoving(first, last); });
    connect(&log, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex &, int first, int last) { linesRemoved(first, last); });
    connect(&log, &QAbstractItemModel::layoutAboutToBeChanged, this, &EntryViewModel::linesAboutToBeRearranged);
    connect(&log, &EntryLogModel::linesRearranging, this, &EntryViewModel::linesRearranging);
    connect(&log, &QAbstractItemModel::layoutChanged, this, &EntryViewModel::linesRearranged);
    connect(&log, &QAbstractItemModel::modelAboutToBeReset, this, &EntryViewModel::beginResetModel);
    connect(&log, &QAbstractItemModel::modelReset, this, &EntryViewModel::linesReplaced);
    connect(&m_watcher, &QFutureWatcherBase::finished, this, &EntryViewModel::searchFinished);
    connect(&m_sortWatcher, &QFutureWatcherBase::finished, this, &EntryViewModel::sortFinished);
}

EntryViewModel::~EntryViewModel()
{
    // A search looks at this flag and gives up early; a sort has no such flag, so the wait below
    // lasts until it is done.
    if (m_searching)
        *m_searching->stop = true;
    m_pool.waitForDone();
}

// --- Following the log ------------------------------------------------------

// Rows that are the log's own are told as the log tells its lines.
void EntryViewModel::linesAboutToBeInserted(int first, int last)
{
    // With a table of rows, the places of the new lines are known only once the log holds them;
    // linesInserted announces them then.
    if (listsRows())
        return;
    beginInsertRows({}, first, last);
    m_inserting = true;
}

void EntryViewModel::linesInserted(int first, int last)
{
    ++m_generation;
    if (m_column) {
        std::vector<qint64> added;
        for (int row = first; row <= last; ++row)
            added.push_back(EntryRowOrder::keyOf(lineAt(row), *m_column));
        m_keys.insert(m_keys.begin() + first, added.begin(), added.end());
    }
    // The log already holds the new lines: with 12 lines now and rows 3 to 4 added, before is 10.
    // A table of exactly that size covered every line and can be kept in step; an empty table
    // counts as complete for a log that was empty.
    const qsizetype before = m_log.log().size() - (last - first + 1);
    const bool folded = m_folded.size() == before;
    const bool accepted = !m_filter.isEmpty() && m_accepted.size() == std::size_t(before);
    for (int row = first; row <= last; ++row) {
        const QString &line = lineAt(row);
        if (!folded && !accepted)
            continue;
        const QString lineFolded = EntryFilter::fold(line);
        if (folded)
            m_folded.insert(row, lineFolded);
        if (accepted) {
            const bool shown = m_filter.matchesFolded(line, lineFolded);
            m_accepted.insert(m_accepted.begin() + row, char(shown));
            if (shown)
                m_shown.count(line);
        }
    }
    // A table that did not cover every line cannot be patched; the next search makes the folded
    // lines again.
    if (!folded)
        m_folded.clear();
    if (std::exchange(m_inserting, false)) {
        endInsertRows();
        return;
    }
    // The lines after them moved down; each shown goes where the order puts it.
    const int count = last - first + 1;
    for (int &row : m_rows)
        row += row >= first ? count : 0;
    for (int line = first; line <= last; ++line) {
        if (!accepts(line))
            continue;
        // Each line is announced by itself, since lines next to each other in the log may be far
        // apart in the order shown.
        const int row = placeOf(line);
        beginInsertRows({}, row, row);
        m_rows.insert(m_rows.begin() + row, line);
        endInsertRows();
    }
}

void EntryViewModel::linesRemoving(int first, int last)
{
    // The totals are reduced here, while the log can still give the text of the lines that go.
    if (!m_filter.isEmpty() && m_accepted.size() == std::size_t(m_log.log().size()))
        for (int row = first; row <= last; ++row)
            if (m_accepted[std::size_t(row)])
                m_shown.count(lineAt(row), -1);
    if (!listsRows()) {
        beginRemoveRows({}, first, last);
        m_removing = true;
        return;
    }
    // The rows go while the log still has its lines, so m_rows keeps the old line numbers
    // throughout; linesRemoved renumbers what is left.
    for (int line = last; line >= first; --line) {
        const int row = shownRowOf(line);
        if (row < 0)
            continue;
        beginRemoveRows({}, row, row);
        m_rows.erase(m_rows.begin() + row);
        endRemoveRows();
    }
}

void EntryViewModel::linesRemoved(int first, int last)
{
    ++m_generation;
    if (m_column)
        m_keys.erase(m_keys.begin() + first, m_keys.begin() + last + 1);
    // The log is already shorter, so the number removed is added to get the size a complete table
    // had.
    if (m_folded.size() == m_log.log().size() + (last - first + 1))
        m_folded.remove(first, last - first + 1);
    else
        m_folded.clear();
    if (m_accepted.size() == std::size_t(m_log.log().size() + (last - first + 1)))
        m_accepted.erase(m_accepted.begin() + first, m_accepted.begin() + last + 1);
    else
        m_accepted.clear();
    if (std::exchange(m_removing, false)) {
        endRemoveRows();
        return;
    }
    const int count = last - first + 1;
    for (int &row : m_rows)
        row -= row > last ? count : 0;
}

void EntryViewModel::linesAboutToBeRearranged()
{
    // Taken before anything moves, as the rows can be mapped to log lines only while m_rows and
    // the log agree.
    m_rearranging = beginRelayout();
}

// Many lines come and go at once: what is kept by line is carried to where
// each line goes, and made only for the lines added; in a large log not
// even for those, which the search's thread looks at instead.
void EntryViewModel::linesRearranging(const EntryLog::Rearranged &rearranged)
{
    // The log still holds the old lines here, the new ones come in rearranged. from gives the old
    // position of each new line, negative if added; to gives the new position of each old line,
    // negative if gone. When A, B, C becomes A, X, C, from[1] and to[1] are both negative: the key
    // of A and C is copied, that of X is made.
    ++m_generation;
    const QStringList &before = m_log.log().lines();
    const QStringList &after = rearranged.log.lines;
    const std::vector<qsizetype> &from = rearranged.from;
    const bool filtered = !m_filter.isEmpty();
    // m_followed stays false on this way out, which makes linesRearranged start over with
    // followReplacedLines.
    if (filtered && m_accepted.size() != std::size_t(before.size()))
        return;  // searched again whole when the layout has changed
    m_followed = true;
    const bool here = after.size() < BackgroundLines;
    // For a large log the folded lines are dropped rather than carried over; the search on the
    // thread makes them again and searchFinished keeps them.
    const bool folded = here && !m_folded.isEmpty() && m_folded.size() == before.size();
    QStringList foldedAfter;
    std::vector<char> acceptedAfter;
    std::vector<qint64> keysAfter;
    if (folded)
        foldedAfter.reserve(after.size());
    if (filtered) {
        acceptedAfter.reserve(from.size());
        // Lines that are gone leave the totals here; those added are counted in the loop below.
        for (std::size_t i = 0; i < rearranged.to.size(); ++i)
            if (rearranged.to[i] < 0 && m_accepted[i])
                m_shown.count(before.at(qsizetype(i)), -1);
        m_searchAgain = !here;
    }
    if (m_column)
        keysAfter.reserve(from.size());
    for (std::size_t row = 0; row < from.size(); ++row) {
        const qsizetype was = from[row];
        const QString &line = after.at(qsizetype(row));
        if (m_column)
            keysAfter.push_back(was >= 0 ? m_keys[std::size_t(was)] : EntryRowOrder::keyOf(line, *m_column));
        if (!folded && !filtered)
            continue;
        QString lineFolded;  // made only for a line added, and looked at here
        if (was >= 0 && folded)
            lineFolded = m_folded.at(was);
        else if (was < 0 && here)
            lineFolded = EntryFilter::fold(line);
        if (folded)
            foldedAfter << lineFolded;
        if (filtered) {
            // A line kept has the same text and so the same answer. A line added to a large log
            // counts as not shown until the search on the thread has looked at it.
            const bool shown
                = was >= 0 ? m_accepted[std::size_t(was)] != 0 : here && m_filter.matchesFolded(line, lineFolded);
            acceptedAfter.push_back(char(shown));
            if (shown && was < 0)
                m_shown.count(line);
        }
    }
    m_folded = FoldedLines(std::move(foldedAfter));
    m_accepted = std::move(acceptedAfter);
    m_keys = std::move(keysAfter);
}

void EntryViewModel::linesRearranged()
{
    const bool followed = std::exchange(m_followed, false);
    if (!followed)
        followReplacedLines();
    endRelayout(std::exchange(m_rearranging, {}));
    // Followed line by line as they were rearranged; lines added to a large
    // log are searched on the thread, the others shown meanwhile.
    if (followed && std::exchange(m_searchAgain, false)) {
        // Set because the added lines are marked as not shown without having been looked at: a
        // search narrowed to m_accepted would miss them. The search comes after endRelayout, as it
        // may show its result at once and begin a layout change of its own.
        m_partial = true;
        search();
    }
}

void EntryViewModel::linesReplaced()
{
    followReplacedLines();
    // The rows must be complete before endResetModel, on which views read the model again.
    makeRows();
    endResetModel();
}

// Every line new or moved: the search shown is done again at once, as the
// list it shows is built again anyway.
void EntryViewModel::followReplacedLines()
{
    ++m_generation;
    computeKeys();
    m_folded.clear();
    if (!m_filter.isEmpty()) {
        // The filter used is the one shown, not the one wanted: a search still under way for
        // m_wanted finds the generation changed and is started again by searchFinished.
        LogSearch::Result result = LogSearch::Run(m_log.log().lines(), {}, m_filter);
        m_accepted = std::move(result.shown);
        m_folded = std::move(result.folded);
        m_shown = result.totals;
        m_partial = false;
    }
}

// --- The rows shown ---------------------------------------------------------

bool EntryViewModel::accepts(int sourceRow) const
{
    if (m_filter.isEmpty())
        return true;
    // A line m_accepted does not reach is matched directly, which costs more but gives an answer.
    return std::size_t(sourceRow) < m_accepted.size() ? m_accepted[std::size_t(sourceRow)] != 0
                                                      : m_filter.matches(lineAt(sourceRow));
}

EntryRowOrder EntryViewModel::rowOrder() const
{
    // Call this only while m_column is set, and with m_keys holding one key for each log line.
    return {m_log.log().lines(), m_keys, *m_column, m_order};
}

// The first row whose line is not shown before sourceRow.
int EntryViewModel::placeOf(int sourceRow) const
{
    // In the log's own order m_rows holds ascending line numbers, so the line number itself can be
    // looked up.
    if (!m_column)
        return int(std::lower_bound(m_rows.cbegin(), m_rows.cend(), sourceRow) - m_rows.cbegin());
    const EntryRowOrder order = rowOrder();
    return int(
        std::partition_point(m_rows.cbegin(), m_rows.cend(), [&](int row) { return order.before(row, sourceRow); })
        - m_rows.cbegin());
}

int EntryViewModel::shownRowOf(int sourceRow) const
{
    if (!listsRows())
        return sourceRow < m_log.rowCount() ? sourceRow : -1;
    const int row = placeOf(sourceRow);
    return std::size_t(row) < m_rows.size() && m_rows[std::size_t(row)] == sourceRow ? row : -1;
}

void EntryViewModel::makeRows()
{
    m_rows.clear();
    if (!listsRows()) {
        // clear keeps the memory; a long table not needed in this state is given back.
        m_rows.shrink_to_fit();
        return;
    }
    const int lines = m_log.rowCount();
    m_rows.reserve(std::size_t(m_filter.isEmpty() ? lines : m_shown.total));
    for (int line = 0; line < lines; ++line)
        if (accepts(line))
            m_rows.push_back(line);
    if (m_column)
        rowOrder().sort(m_rows);
}

// The rows are made again between the two: the persistent indexes (the
// selection, the current line) follow their log lines, or are gone with them.
EntryViewModel::Kept EntryViewModel::beginRelayout()
{
    // Views may turn what they hold into persistent indexes on this signal, so the list is read
    // after it. The lines are kept as persistent indexes of the log, which stay right when the log
    // itself moves them.
    Q_EMIT layoutAboutToBeChanged();
    Kept kept;
    kept.indexes = persistentIndexList();
    kept.lines.reserve(std::size_t(kept.indexes.size()));
    for (const QModelIndex &index : std::as_const(kept.indexes))
        kept.lines.emplace_back(mapToSource(index));
    return kept;
}

void EntryViewModel::endRelayout(const Kept &kept)
{
    makeRows();
    keepPersistent(kept);
}

void EntryViewModel::keepPersistent(const Kept &kept)
{
    QModelIndexList after;
    after.reserve(kept.indexes.size());
    // m_rows must be final by now. The new list matches the old one position by position; a line
    // no longer shown gives an invalid index, which drops the persistent index.
    for (const QPersistentModelIndex &line : kept.lines)
        after << mapFromSource(line);
    changePersistentIndexList(kept.indexes, after);
    Q_EMIT layoutChanged();
}

QModelIndex EntryViewModel::mapToSource(const QModelIndex &proxyIndex) const
{
    if (!proxyIndex.isValid() || proxyIndex.model() != this)
        return {};
    const int row = proxyIndex.row();
    if (!listsRows())
        return m_log.index(row);
    return std::size_t(row) < m_rows.size() ? m_log.index(m_rows[std::size_t(row)]) : QModelIndex();
}

QModelIndex EntryViewModel::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid() || sourceIndex.model() != &m_log)
        return {};
    const int row = shownRowOf(sourceIndex.row());
    return row < 0 ? QModelIndex() : createIndex(row, 0);
}

QModelIndex EntryViewModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || column != 0 || row < 0 || row >= rowCount())
        return {};
    return createIndex(row, column);
}

QModelIndex EntryViewModel::parent(const QModelIndex &) const
{
    return {};
}

QModelIndex EntryViewModel::sibling(int row, int column, const QModelIndex &index) const
{
    return index.isValid() ? this->index(row, column) : QModelIndex();
}

int EntryViewModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return listsRows() ? int(m_rows.size()) : m_log.rowCount();
}

int EntryViewModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1;
}

bool EntryViewModel::hasChildren(const QModelIndex &parent) const
{
    return !parent.isValid() && rowCount() > 0;
}

// --- Totals, search and sort -------------------------------------------------

// Without a search every line is shown: the log's own totals.
const EntryTotals &EntryViewModel::shownTotals() const
{
    return m_filter.isEmpty() ? m_log.log().totals() : m_shown;
}

const QString &EntryViewModel::lineAt(int sourceRow) const
{
    return m_log.log().at(sourceRow);
}

void EntryViewModel::setSearch(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    // Only the wanted filter changes here. m_filter goes on describing the rows on screen until
    // show replaces it.
    m_wanted = EntryFilter(m_query, m_today);
    search();
}

// The search for m_wanted: at once for a small log; on the thread for a
// large one, after the search under way, which is told to give up.
void EntryViewModel::search()
{
    if (m_searching) {
        *m_searching->stop = true;
        return;  // its end starts the search now wanted
    }
    // Narrowing looks only at lines the shown search accepted, so it needs an m_accepted that has
    // judged every line.
    const bool narrowing = !m_partial && !m_filter.isEmpty() && m_wanted.narrows(m_filter);
    const std::vector<char> within = narrowing ? m_accepted : std::vector<char>();
    const QStringList &lines = m_log.log().lines();
    // Every line again in a large sorted list: sorted on the thread too.
    if ((m_wanted.isEmpty() && !m_column) || lines.size() < BackgroundLines) {
        show(m_wanted.isEmpty() ? LogSearch::Result() : LogSearch::Run(lines, m_folded, m_wanted, within), m_wanted);
        return;
    }
    // Notes what the search is based on, for searchFinished to compare with the state by then.
    m_searching = std::make_unique<Search>(Search{m_wanted, m_generation, m_column, m_order});
    // In a sorted list the lines found are put in order there too.
    auto run = [lines, folded = m_folded, filter = m_wanted, within, stop = m_searching->stop, column = m_column,
                order = m_order, keys = m_column ? m_keys : std::vector<qint64>()] {
        Searched searched;
        // An empty filter gets here only when a column is set, as search shows the unsorted case
        // at once; so column has a value at the sort below.
        if (filter.isEmpty()) {
            searched.rows.resize(std::size_t(lines.size()));
            std::iota(searched.rows.begin(), searched.rows.end(), 0);
        } else {
            searched.result = LogSearch::Run(lines, folded, filter, within, [stop] { return stop->load(); });
            // Without a column the rows are left empty and unordered, and show makes them from the
            // accepted lines.
            if (!column || searched.result.cancelled)
                return searched;
            const std::vector<char> &shown = searched.result.shown;
            searched.rows.reserve(std::size_t(searched.result.totals.total));
            for (std::size_t line = 0; line < shown.size(); ++line)
                if (shown[line])
                    searched.rows.push_back(int(line));
        }
        EntryRowOrder{lines, keys, *column, order}.sort(searched.rows);
        searched.ordered = true;
        return searched;
    };
    m_watcher.setFuture(RunOnPool<Searched>(m_pool, std::move(run)));
}

void EntryViewModel::searchFinished()
{
    // A finished signal that comes with no search under way, or while the one watched still runs,
    // is ignored.
    if (!m_searching || !m_watcher.isFinished())
        return;
    // m_searching is emptied first: otherwise the search() below would take this one as still
    // running and start nothing.
    const std::unique_ptr<Search> finished = std::move(m_searching);
    Searched searched = m_watcher.future().takeResult();
    m_watcher.setFuture({});
    LogSearch::Result &result = searched.result;
    const bool current = !result.cancelled && finished->generation == m_generation;
    // The folded lines depend only on the log's lines, so they are kept even if the words have
    // changed and the result itself is not shown.
    if (current && m_folded.isEmpty())
        m_folded = result.folded;  // made there once, for every later search
    // The user may have sorted otherwise since; then the accepted lines still hold, but the rows
    // are made and sorted here.
    const bool inOrder = searched.ordered && finished->column == m_column && finished->order == m_order;
    if (current && finished->filter == m_wanted)
        show(std::move(result), finished->filter, inOrder ? &searched.rows : nullptr);
    else
        search();  // the log or the words changed meanwhile
}

// The rows are made again whole (or given in order, as a search on the
// thread puts them): told row range by row range, a search that hides
// scattered lines of a long log would cost time in the square of its length.
void EntryViewModel::show(LogSearch::Result result, const EntryFilter &filter, std::vector<int> *ordered)
{
    // This comes before m_filter changes, since mapToSource reads the rows by the old filter.
    const Kept kept = beginRelayout();
    m_filter = filter;
    // Taken only if it covers every line; otherwise the folded lines already held stay.
    if (result.folded.size() == m_log.log().size())
        m_folded = std::move(result.folded);
    m_accepted = filter.isEmpty() ? std::vector<char>() : std::move(result.shown);
    m_shown = result.totals;
    m_partial = false;
    // A sort under way started from the rows shown before; this count tells sortFinished that they
    // are out of date.
    ++m_searchesShown;
    if (ordered) {
        m_rows = std::move(*ordered);
        keepPersistent(kept);
    } else {
        endRelayout(kept);
    }
    Q_EMIT searchShown();
}

void EntryViewModel::setToday(QDate today)
{
    if (today == m_today)
        return;
    m_today = today;
    // The filter is made again with the new date, as the overdue word may now find other lines.
    // The marks change even without a search, so every row is told as changed below.
    m_wanted = EntryFilter(m_query, m_today);
    if (!m_wanted.isEmpty())
        search();
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 0));
}

void EntryViewModel::sortOn(std::optional<EntryColumn> column, Qt::SortOrder order)
{
    // Noted before anything starts: a sort already under way compares its order with this one when
    // it ends. Going back to the log's own order needs no keys, and is done at once even for a
    // large log.
    m_wantedColumn = column;
    m_wantedOrder = order;
    if (column && m_log.rowCount() >= BackgroundLines)
        sortOnThread();
    else
        showOrder(column, order);
}

void EntryViewModel::showOrder(std::optional<EntryColumn> column, Qt::SortOrder order)
{
    const Kept kept = beginRelayout();
    const bool changed = column != m_column;
    m_column = column;
    m_order = order;
    // Keys depend on the column alone, so turning the direction round uses them again.
    if (changed)
        computeKeys();
    endRelayout(kept);
}

// The keys and the rows shown sorted from a snapshot of the lines, after
// the sort under way, whose end starts it.
void EntryViewModel::sortOnThread()
{
    // The wanted order is already noted; sortFinished sees that it differs and sorts again.
    if (m_sorting)
        return;
    m_sorting = std::make_unique<Sorting>(Sorting{*m_wantedColumn, m_wantedOrder, m_generation, m_searchesShown});
    const bool every = m_filter.isEmpty();
    auto sort = [lines = m_log.log().lines(), column = *m_wantedColumn, order = m_wantedOrder,
                 shown = every ? std::vector<int>() : m_rows, every] {
        SortedRows sorted;
        // Keys are made for every line, hidden ones too, because m_keys is indexed by log line and
        // later changes and searches rely on that.
        sorted.keys = EntryRowOrder::keysOf(lines, column);
        sorted.rows = shown;
        if (every) {
            sorted.rows.resize(std::size_t(lines.size()));
            std::iota(sorted.rows.begin(), sorted.rows.end(), 0);
        }
        EntryRowOrder{lines, sorted.keys, column, order}.sort(sorted.rows);
        return sorted;
    };
    m_sortWatcher.setFuture(RunOnPool<SortedRows>(m_pool, std::move(sort)));
}

// Shown if the lines and the search are as they were and the order is
// still the one asked for; sorted again if another is asked for now.
void EntryViewModel::sortFinished()
{
    if (!m_sorting || !m_sortWatcher.isFinished())
        return;
    const std::unique_ptr<Sorting> finished = std::move(m_sorting);
    SortedRows sorted = m_sortWatcher.future().takeResult();
    m_sortWatcher.setFuture({});
    // The generation covers the log's lines, the other count which of them are shown; a change in
    // either makes the sorted rows wrong.
    const bool current = finished->generation == m_generation && finished->searches == m_searchesShown;
    if (current && m_wantedColumn == finished->column && m_wantedOrder == finished->order) {
        const Kept kept = beginRelayout();
        m_column = finished->column;
        m_order = finished->order;
        m_keys = std::move(sorted.keys);
        m_rows = std::move(sorted.rows);
        // The rows are already in order; endRelayout would make and sort them a second time.
        keepPersistent(kept);
    } else if (m_wantedColumn && (m_wantedColumn != m_column || m_wantedOrder != m_order)) {
        sortOn(m_wantedColumn, m_wantedOrder);
    }
    // Sent only when nothing is left to wait for: sortOn above may have started another sort, or a
    // search may still be running.
    if (!isSearching())
        Q_EMIT searchShown();
}

void EntryViewModel::computeKeys()
{
    m_keys = m_column ? EntryRowOrder::keysOf(m_log.log().lines(), *m_column) : std::vector<qint64>();
}

QVariant EntryViewModel::data(const QModelIndex &index, int role) const
{
    switch (role) {
    case Qt::ForegroundRole:
    case Qt::BackgroundRole:
    case Qt::AccessibleDescriptionRole: break;
    case Qt::AccessibleTextRole: return index.isValid() ? SpokenRecord(lineAt(mapToSource(index).row())) : QVariant();
    // Other roles, the text among them, go through mapToSource to the log's model.
    default: return QAbstractProxyModel::data(index, role);
    }
    if (!index.isValid() || !IsOverdue(lineAt(mapToSource(index).row()), m_today))
        return {};
    if (role == Qt::ForegroundRole)
        return QBrush(QColor(176, 0, 0));
    if (role == Qt::BackgroundRole)
        return QBrush(QColor(255, 228, 225));
    // The accessible description says in words what the two colours show.
    return QStringLiteral("期限切れ：抽選日を過ぎても結果がまだです");
}
