#include "core/entrylog.h"

#include "core/overdue.h"

#include <algorithm>

namespace {

qsizetype CountOverdue(const QStringList &lines, QDate today)
{
    if (!today.isValid())
        return 0;
    return std::count_if(lines.cbegin(), lines.cend(), [today](const QString &line) { return IsOverdue(line, today); });
}

}  // namespace

EntryLog::Prepared EntryLog::prepare(QStringList lines, QDate today)
{
    if (!std::is_sorted(lines.cbegin(), lines.cend()))
        std::sort(lines.begin(), lines.end());
    Prepared prepared{std::move(lines), {}, today, 0};
    prepared.totals = CountTotals(prepared.lines);
    prepared.overdue = CountOverdue(prepared.lines, today);
    return prepared;
}

void EntryLog::assign(QStringList lines)
{
    assign(prepare(std::move(lines), m_today));
}

void EntryLog::assign(Prepared prepared)
{
    m_lines = std::move(prepared.lines);
    m_totals = prepared.totals;
    // Counted against another day than the log's: counted again.
    if (prepared.today == m_today || !m_today.isValid()) {
        m_today = prepared.today;
        m_overdue = prepared.overdue;
    } else {
        m_overdue = CountOverdue(m_lines, m_today);
    }
}

void EntryLog::setToday(QDate today)
{
    if (today == m_today)
        return;
    m_today = today;
    m_overdue = CountOverdue(m_lines, today);
}

qsizetype EntryLog::indexOf(const QString &line) const
{
    const auto found = std::lower_bound(m_lines.cbegin(), m_lines.cend(), line);
    return found != m_lines.cend() && *found == line ? found - m_lines.cbegin() : -1;
}

qsizetype EntryLog::insertPosition(const QString &line) const
{
    return std::upper_bound(m_lines.cbegin(), m_lines.cend(), line) - m_lines.cbegin();
}

void EntryLog::insertAt(qsizetype position, const QString &line)
{
    Q_ASSERT(position == insertPosition(line));
    m_lines.insert(position, line);
    m_totals.count(line);
    if (m_today.isValid() && IsOverdue(line, m_today))
        ++m_overdue;
}

qsizetype EntryLog::insert(const QString &line)
{
    const qsizetype position = insertPosition(line);
    insertAt(position, line);
    return position;
}

void EntryLog::removeAt(qsizetype position)
{
    m_totals.count(m_lines.at(position), -1);
    if (m_today.isValid() && IsOverdue(m_lines.at(position), m_today))
        --m_overdue;
    m_lines.removeAt(position);
}

void EntryLog::append(const QStringList &lines)
{
    m_lines.append(lines);
    for (const QString &line : lines) {
        m_totals.count(line);
        if (m_today.isValid() && IsOverdue(line, m_today))
            ++m_overdue;
    }
}

std::vector<qsizetype> EntryLog::mergeAppended(qsizetype appendedFrom)
{
    std::vector<qsizetype> order(std::size_t(m_lines.size()));  // the positions before, in their new order
    for (qsizetype i = 0; i < m_lines.size(); ++i)
        order[std::size_t(i)] = i;
    const auto less = [this](qsizetype a, qsizetype b) { return m_lines.at(a) < m_lines.at(b); };
    std::stable_sort(order.begin() + appendedFrom, order.end(), less);
    std::inplace_merge(order.begin(), order.begin() + appendedFrom, order.end(), less);
    QStringList merged;
    merged.reserve(m_lines.size());
    std::vector<qsizetype> moved(order.size());
    for (std::size_t to = 0; to < order.size(); ++to) {
        merged << m_lines.at(order[to]);
        moved[std::size_t(order[to])] = qsizetype(to);
    }
    m_lines = std::move(merged);
    return moved;
}
