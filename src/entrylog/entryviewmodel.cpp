#include "entrylog/entryviewmodel.h"

#include "core/entrylogmodel.h"
#include "core/entryrecord.h"
#include "core/overdue.h"

#include <QBrush>
#include <QColor>

#include <limits>

EntryViewModel::EntryViewModel(EntryLogModel &log, QObject *parent) : QSortFilterProxyModel(parent), m_log(log)
{
    setDynamicSortFilter(true);
    // The keys follow the log's lines before this model hears of them: Qt
    // calls the slots of a signal in the order they were connected.
    connect(&log, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
        if (!m_column)
            return;
        std::vector<qint64> added;
        for (int row = first; row <= last; ++row)
            added.push_back(keyOf(lineAt(row)));
        m_keys.insert(m_keys.begin() + first, added.begin(), added.end());
    });
    connect(&log, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex &, int first, int last) {
        if (m_column)
            m_keys.erase(m_keys.begin() + first, m_keys.begin() + last + 1);
    });
    connect(&log, &QAbstractItemModel::modelReset, this, &EntryViewModel::computeKeys);
    connect(&log, &QAbstractItemModel::layoutChanged, this, &EntryViewModel::computeKeys);
    setSourceModel(&log);
    const auto stale = [this] { m_shownStale = true; };
    connect(this, &QAbstractItemModel::rowsInserted, this, stale);
    connect(this, &QAbstractItemModel::rowsRemoved, this, stale);
    connect(this, &QAbstractItemModel::modelReset, this, stale);
}

const EntryTotals &EntryViewModel::shownTotals() const
{
    if (m_shownStale) {
        m_shown = {};
        for (int row = 0, rows = rowCount(); row < rows; ++row)
            m_shown.count(lineAt(mapToSource(index(row, 0)).row()));
        m_shownStale = false;
    }
    return m_shown;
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
    m_filter = EntryFilter(m_query, m_today);
    refilter();
}

// The mapping is built again whole: told row range by row range, a search
// that hides scattered lines of a long log would cost time in the square
// of its length.
void EntryViewModel::refilter()
{
    // The shown lines' totals are counted as the filter looks at each line once.
    m_shown = {};
    m_counting = true;
    invalidate();
    rowCount();
    m_counting = false;
    m_shownStale = false;
}

void EntryViewModel::setToday(QDate today)
{
    if (today == m_today)
        return;
    m_today = today;
    m_filter = EntryFilter(m_query, m_today);
    if (isFiltered())
        refilter();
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
        const QStringView content = RecordFields(line)[3];
        return content.isNull() ? line.size() : content.data() - line.data();
    }
    return PrimarySortKey(line, *m_column);
}

bool EntryViewModel::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    const QString &line = lineAt(sourceRow);
    const bool shown = m_filter.isEmpty() || m_filter.matches(line);
    if (shown && m_counting)
        m_shown.count(line);
    return shown;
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
