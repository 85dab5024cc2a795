/*
 * Places TAB-separated segments by moving each one after the first to the next stop; the stops are
 * sorted because next() searches them by halves.
 */
#include "core/columnstops.h"

#include <algorithm>

ColumnStops::ColumnStops(QList<int> stops, int interval) : m_stops(std::move(stops)), m_interval(std::max(1, interval))
{
    std::sort(m_stops.begin(), m_stops.end());
}

int ColumnStops::next(int x) const
{
    const auto it = std::upper_bound(m_stops.cbegin(), m_stops.cend(), x);
    if (it != m_stops.cend())
        return *it;
    const int last = m_stops.isEmpty() ? 0 : m_stops.last();
    // With the last stop at 100 and an interval of 64, x = 164 gives 2 steps and so 228: text
    // ending on a stop still moves on.
    const int steps = (x - last) / m_interval + 1;
    return last + steps * m_interval;
}

QList<int> ColumnStops::segmentLefts(const QList<int> &segmentWidths) const
{
    QList<int> lefts;
    lefts.reserve(segmentWidths.size());
    int x = 0;
    for (qsizetype i = 0; i < segmentWidths.size(); ++i) {
        if (i > 0)
            x = next(x);
        lefts << x;
        x += segmentWidths[i];
    }
    return lefts;
}
