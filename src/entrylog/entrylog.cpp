#include "entrylog/entrylog.h"

#include <algorithm>

EntryLog::~EntryLog()
{
    dropAnchors();
}

void EntryLog::assign(QStringList lines)
{
    dropAnchors();
    std::sort(lines.begin(), lines.end());
    m_lines = std::move(lines);
    m_totals = CountTotals(m_lines);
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
    shiftAnchors(position, +1, -1);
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
    m_lines.removeAt(position);
    shiftAnchors(position + 1, -1, position);
}

EntryLog::Anchor EntryLog::anchorAt(qsizetype position)
{
    Q_ASSERT(position >= 0 && position < m_lines.size());
    auto state = std::make_shared<AnchorState>(AnchorState{this, position});
    m_anchors.push_back(state);
    return Anchor(std::move(state));
}

qsizetype EntryLog::positionOf(const Anchor &anchor) const
{
    if (!anchor.m_state || anchor.m_state->log != this)
        return -1;
    return anchor.m_state->position;
}

// Moves every anchor at or after from by `by`; the anchor on `removed` (a
// position, or -1) loses its line.
void EntryLog::shiftAnchors(qsizetype from, qsizetype by, qsizetype removed)
{
    std::erase_if(m_anchors, [](const auto &weak) { return weak.expired(); });
    for (const auto &weak : m_anchors) {
        const auto state = weak.lock();
        if (state->position < 0)
            continue;
        if (state->position == removed)
            state->position = -1;
        else if (state->position >= from)
            state->position += by;
    }
}

void EntryLog::dropAnchors()
{
    for (const auto &weak : m_anchors)
        if (const auto state = weak.lock())
            state->position = -1;
    m_anchors.clear();
}
