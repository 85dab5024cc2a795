/*
 * Keeps the lines sorted and the totals in step with them: a bulk load sorts and counts once in
 * prepare, while insertAt and removeAt adjust both for a single line. The searches are binary and
 * rely on that order.
 */
#include "entrylog/entrylog.h"

#include <algorithm>

EntryLog::Prepared EntryLog::prepare(QStringList lines)
{
    std::sort(lines.begin(), lines.end());
    Prepared prepared{std::move(lines), {}};
    prepared.totals = CountTotals(prepared.lines);
    return prepared;
}

void EntryLog::assign(QStringList lines)
{
    assign(prepare(std::move(lines)));
}

void EntryLog::assign(Prepared prepared)
{
    m_lines = std::move(prepared.lines);
    m_totals = prepared.totals;
}

qsizetype EntryLog::indexOf(const QString &line) const
{
    const auto found = std::lower_bound(m_lines.cbegin(), m_lines.cend(), line);
    // Of equal lines this finds the first: in a, b, b, c the line b is at 1, while insertPosition
    // gives 3.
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
}

qsizetype EntryLog::insert(const QString &line)
{
    const qsizetype position = insertPosition(line);
    insertAt(position, line);
    return position;
}

void EntryLog::removeAt(qsizetype position)
{
    // Counted out before the removal, while the line is still there to read.
    m_totals.count(m_lines.at(position), -1);
    m_lines.removeAt(position);
}
