#include "entrylog/entryviewmodel.h"

#include "core/entrylogmodel.h"
#include "core/entryrecord.h"
#include "core/overdue.h"
#include "core/runonpool.h"

#include <QBrush>
#include <QColor>

#include <limits>
#include <utility>

EntryViewModel::EntryViewModel(EntryLogModel &log, QObject *parent) : QSortFilterProxyModel(parent), m_log(log)
{
    setDynamicSortFilter(true);
    m_pool.setMaxThreadCount(1);
    // The keys and the search's copies follow the log's lines before this
    // model hears of them: Qt calls the slots of a signal in the order they
    // were connected.
    connect(&log, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { linesInserted(first, last); });
    connect(&log, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &, int first, int last) { linesRemoving(first, last); });
    connect(&log, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex &, int first, int last) { linesRemoved(first, last); });
    connect(&log, &EntryLogModel::linesRearranging, this, &EntryViewModel::linesRearranging);
    connect(&log, &QAbstractItemModel::modelReset, this, &EntryViewModel::linesReplaced);
    connect(&log, &QAbstractItemModel::layoutChanged, this, &EntryViewModel::linesReplaced);
    connect(&m_watcher, &QFutureWatcherBase::finished, this, &EntryViewModel::searchFinished);
    setSourceModel(&log);
}

EntryViewModel::~EntryViewModel()
{
    if (m_searching)
        *m_searching->stop = true;
    m_pool.waitForDone();
}

void EntryViewModel::linesInserted(int first, int last)
{
    ++m_generation;
    if (m_column) {
        std::vector<qint64> added;
        for (int row = first; row <= last; ++row)
            added.push_back(keyOf(lineAt(row)));
        m_keys.insert(m_keys.begin() + first, added.begin(), added.end());
    }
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
    if (!folded)
        m_folded.clear();
}

void EntryViewModel::linesRemoving(int first, int last)
{
    if (m_filter.isEmpty() || m_accepted.size() != std::size_t(m_log.log().size()))
        return;
    for (int row = first; row <= last; ++row)
        if (m_accepted[std::size_t(row)])
            m_shown.count(lineAt(row), -1);
}

void EntryViewModel::linesRemoved(int first, int last)
{
    ++m_generation;
    if (m_column)
        m_keys.erase(m_keys.begin() + first, m_keys.begin() + last + 1);
    if (m_folded.size() == m_log.log().size() + (last - first + 1))
        m_folded.remove(first, last - first + 1);
    else
        m_folded.clear();
    if (m_accepted.size() == std::size_t(m_log.log().size() + (last - first + 1)))
        m_accepted.erase(m_accepted.begin() + first, m_accepted.begin() + last + 1);
    else
        m_accepted.clear();
}

// Many lines come and go at once: what is kept by line is carried to where
// each line goes, and made only for the lines added; in a large log not
// even for those, which the search's thread looks at instead.
void EntryViewModel::linesRearranging(const EntryLog::Rearranged &rearranged)
{
    ++m_generation;
    const QStringList &before = m_log.log().lines();
    const QStringList &after = rearranged.log.lines;
    const std::vector<qsizetype> &from = rearranged.from;
    const bool filtered = !m_filter.isEmpty();
    if (filtered && m_accepted.size() != std::size_t(before.size()))
        return;  // searched again whole when the layout has changed
    m_followed = true;
    const bool here = after.size() < BackgroundLines;
    const bool folded = here && !m_folded.isEmpty() && m_folded.size() == before.size();
    QStringList foldedAfter;
    std::vector<char> acceptedAfter;
    std::vector<qint64> keysAfter;
    if (folded)
        foldedAfter.reserve(after.size());
    if (filtered) {
        acceptedAfter.reserve(from.size());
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
            keysAfter.push_back(was >= 0 ? m_keys[std::size_t(was)] : keyOf(line));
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
            const bool shown
                = was >= 0 ? m_accepted[std::size_t(was)] != 0 : here && m_filter.matchesFolded(line, lineFolded);
            acceptedAfter.push_back(char(shown));
            if (shown && was < 0)
                m_shown.count(line);
        }
    }
    m_folded = std::move(foldedAfter);
    m_accepted = std::move(acceptedAfter);
    m_keys = std::move(keysAfter);
}

// Every line new or moved: the search shown is done again at once, as the
// list it shows is built again anyway.
void EntryViewModel::linesReplaced()
{
    if (std::exchange(m_followed, false)) {
        // Followed line by line as they were rearranged; lines added to a
        // large log are searched on the thread, the others shown meanwhile.
        if (std::exchange(m_searchAgain, false)) {
            m_partial = true;
            search();
        }
        return;
    }
    ++m_generation;
    computeKeys();
    m_folded.clear();
    if (!m_filter.isEmpty()) {
        LogSearch::Result result = LogSearch::Run(m_log.log().lines(), {}, m_filter);
        m_accepted = std::move(result.shown);
        m_folded = std::move(result.folded);
        m_shown = result.totals;
        m_partial = false;
    }
}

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
    const bool narrowing = !m_partial && !m_filter.isEmpty() && m_wanted.narrows(m_filter);
    const std::vector<char> within = narrowing ? m_accepted : std::vector<char>();
    const QStringList &lines = m_log.log().lines();
    if (m_wanted.isEmpty() || lines.size() < BackgroundLines) {
        show(m_wanted.isEmpty() ? LogSearch::Result() : LogSearch::Run(lines, m_folded, m_wanted, within), m_wanted);
        return;
    }
    m_searching = std::make_unique<Search>(Search{m_wanted, m_generation});
    m_watcher.setFuture(RunOnPool<LogSearch::Result>(
        m_pool, [lines, folded = m_folded, filter = m_wanted, within, stop = m_searching->stop] {
            return LogSearch::Run(lines, folded, filter, within, [stop] { return stop->load(); });
        }));
}

void EntryViewModel::searchFinished()
{
    if (!m_searching || !m_watcher.isFinished())
        return;
    const std::unique_ptr<Search> finished = std::move(m_searching);
    LogSearch::Result result = m_watcher.result();
    m_watcher.setFuture({});
    const bool current = !result.cancelled && finished->generation == m_generation;
    if (current && m_folded.isEmpty())
        m_folded = result.folded;  // made there once, for every later search
    if (current && finished->filter == m_wanted)
        show(std::move(result), finished->filter);
    else
        search();  // the log or the words changed meanwhile
}

// The mapping is built again whole: told row range by row range, a search
// that hides scattered lines of a long log would cost time in the square
// of its length.
void EntryViewModel::show(LogSearch::Result result, const EntryFilter &filter)
{
    m_filter = filter;
    if (result.folded.size() == m_log.log().size())
        m_folded = std::move(result.folded);
    m_accepted = filter.isEmpty() ? std::vector<char>() : std::move(result.shown);
    m_shown = result.totals;
    m_partial = false;
    invalidate();
    rowCount();
    Q_EMIT searchShown();
}

void EntryViewModel::setToday(QDate today)
{
    if (today == m_today)
        return;
    m_today = today;
    m_wanted = EntryFilter(m_query, m_today);
    if (!m_wanted.isEmpty())
        search();
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 0));
}

void EntryViewModel::sortOn(std::optional<EntryColumn> column, Qt::SortOrder order)
{
    const bool changed = column != m_column;
    m_column = column;
    if (changed)
        computeKeys();
    sort(column ? 0 : -1, order);
}

void EntryViewModel::computeKeys()
{
    m_keys.clear();
    if (!m_column)
        return;
    const QStringList &lines = m_log.log().lines();
    m_keys.reserve(lines.size());
    for (const QString &line : lines)
        m_keys.push_back(keyOf(line));
}

// By a date or the result, its sort key; by the content, where it begins.
qint64 EntryViewModel::keyOf(const QString &line) const
{
    if (*m_column == EntryColumn::Content) {
        const QStringView content = RecordFields(line).content();
        return content.isNull() ? line.size() : content.data() - line.data();
    }
    return PrimarySortKey(line, *m_column);
}

bool EntryViewModel::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    if (m_filter.isEmpty())
        return true;
    return std::size_t(sourceRow) < m_accepted.size() ? m_accepted[std::size_t(sourceRow)] != 0
                                                      : m_filter.matches(lineAt(sourceRow));
}

bool EntryViewModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    if (!m_column)
        return left.row() < right.row();
    const qint64 a = m_keys[std::size_t(left.row())];
    const qint64 b = m_keys[std::size_t(right.row())];
    if (*m_column == EntryColumn::Content) {
        // The keys are where the contents begin; equal contents keep the
        // log's own order, which is its rows' order.
        const int order = QStringView(lineAt(left.row())).sliced(a).compare(QStringView(lineAt(right.row())).sliced(b));
        return order != 0 ? order < 0 : left.row() < right.row();
    }
    // Texts that name no day come after every date, in either order: Qt
    // sorts descending by asking this with the two swapped.
    constexpr qint64 NoDay = std::numeric_limits<qint64>::max();
    if (*m_column != EntryColumn::Result && (a == NoDay) != (b == NoDay))
        return (a == NoDay) == (sortOrder() == Qt::DescendingOrder);
    if (a != b)
        return a < b;
    // The same day or the same result: the rows' order. Texts that name no
    // day go by their text.
    if (*m_column == EntryColumn::Result || a != NoDay)
        return left.row() < right.row();
    return CompareOnColumn(lineAt(left.row()), lineAt(right.row()), *m_column) < 0;
}

QVariant EntryViewModel::data(const QModelIndex &index, int role) const
{
    switch (role) {
    case Qt::ForegroundRole:
    case Qt::BackgroundRole:
    case Qt::AccessibleDescriptionRole: break;
    case Qt::AccessibleTextRole: return index.isValid() ? SpokenRecord(lineAt(mapToSource(index).row())) : QVariant();
    default: return QSortFilterProxyModel::data(index, role);
    }
    if (!index.isValid() || !IsOverdue(lineAt(mapToSource(index).row()), m_today))
        return {};
    if (role == Qt::ForegroundRole)
        return QBrush(QColor(176, 0, 0));
    if (role == Qt::BackgroundRole)
        return QBrush(QColor(255, 228, 225));
    return QStringLiteral("期限切れ：抽選日を過ぎても結果がまだです");
}
