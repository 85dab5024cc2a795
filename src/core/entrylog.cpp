/*
 * Keeps the sorted lines, their totals and the overdue count in step as lines change. A whole file
 * goes through prepare and then assign; single lines go in where insertPosition says and out by
 * position; batches are merged by rearrange into a new Prepared, which take hands to assign. The
 * binary searches rely on the lines staying sorted, and the overdue count holds for m_today only.
 */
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
    // Counted in the file's order, before a sort: the lines lie in memory
    // as they were read, and a pass over them sorted would jump about it.
    const EntryTotals totals = CountTotals(lines);
    const qsizetype overdue = CountOverdue(lines, today);
    if (!std::is_sorted(lines.cbegin(), lines.cend()))
        std::sort(lines.begin(), lines.end());
    return {std::move(lines), totals, today, overdue};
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
        // Reached also when the log has no day yet: it then takes over the prepared one.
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
    // lower_bound gives the first line not less than the one sought, so of several equal lines the
    // first is found.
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

void EntryLog::removeAt(qsizetype position)
{
    // Both counts read the line, so they are updated before it is taken out.
    m_totals.count(m_lines.at(position), -1);
    if (m_today.isValid() && IsOverdue(m_lines.at(position), m_today))
        --m_overdue;
    m_lines.removeAt(position);
}

// Merges three sorted lists, so before.lines must already be in order. From {a, b, b}, removing b
// and adding b leaves {a, b, b} with from {0, 2, -1} and to {0, -1, 1}: the first b goes, the
// second moves up and the new one comes last.
EntryLog::Rearranged EntryLog::rearrange(const Prepared &before, QStringList removed, QStringList added)
{
    std::sort(removed.begin(), removed.end());
    std::sort(added.begin(), added.end());  // equal lines are identical: no order among them to keep
    const QStringList &lines = before.lines;
    Rearranged after;
    after.log.totals = before.totals;
    after.log.today = before.today;
    after.log.overdue = before.overdue;
    const auto counted = [&](const QString &line, int sign) {
        after.log.totals.count(line, sign);
        if (before.today.isValid() && IsOverdue(line, before.today))
            after.log.overdue += sign;
    };
    QStringList &merged = after.log.lines;
    merged.reserve(lines.size() + added.size());
    after.from.reserve(std::size_t(lines.size() + added.size()));
    // -1 stands until a line is kept, so a removed line needs no entry written for it.
    after.to.assign(std::size_t(lines.size()), -1);
    qsizetype gone = 0, come = 0;
    const auto addUpTo = [&](const QString *line) {  // the added lines that go before line (all without one)
        for (; come < added.size() && (!line || added.at(come) < *line); ++come) {
            counted(added.at(come), 1);
            merged << added.at(come);
            after.from.push_back(-1);
        }
    };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        while (gone < removed.size() && removed.at(gone) < line)
            ++gone;  // not in the log: passed over
        if (gone < removed.size() && removed.at(gone) == line) {
            ++gone;
            counted(line, -1);
            continue;
        }
        addUpTo(&line);
        after.to[std::size_t(i)] = merged.size();
        merged << line;
        after.from.push_back(i);
    }
    // Added lines not less than the last line kept are still waiting, or all of them when none was
    // kept.
    addUpTo(nullptr);
    return after;
}
