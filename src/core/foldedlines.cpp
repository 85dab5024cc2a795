/*
 * Reads the copies directly by line until the first insert or removal, and from then on through a
 * table of copy numbers.
 */
#include "core/foldedlines.h"

#include <numeric>

const QString &FoldedLines::at(qsizetype line) const
{
    if (!m_tabled)
        return m_made.at(line);
    const int copy = m_copyOf.at(line);
    return copy >= 0 ? m_made.at(copy) : m_added.at(-1 - copy);
}

void FoldedLines::makeTable()
{
    if (m_tabled)
        return;
    m_copyOf.resize(m_made.size());
    std::iota(m_copyOf.begin(), m_copyOf.end(), 0);
    m_tabled = true;
}

void FoldedLines::insert(qsizetype line, const QString &folded)
{
    makeTable();
    // Numbered before the append: the first added copy gets -1, the next -2, which at() turns back
    // into 0 and 1.
    m_copyOf.insert(line, int(-1 - m_added.size()));
    m_added << folded;
}

void FoldedLines::remove(qsizetype first, qsizetype count)
{
    makeTable();
    m_copyOf.remove(first, count);
}

bool FoldedLines::isWasteful() const
{
    constexpr qsizetype Slack = 4096;
    // For 80000 lines, wasteful means more than 80000 + 10000 + 4096 = 94096 copies.
    return m_tabled && m_made.size() + m_added.size() > m_copyOf.size() + m_copyOf.size() / 8 + Slack;
}

FoldedLines FoldedLines::compacted() const
{
    if (!m_tabled)
        return *this;
    QStringList inOrder;
    inOrder.reserve(size());
    for (qsizetype line = 0; line < size(); ++line)
        inOrder << at(line);
    return FoldedLines(std::move(inOrder));
}
