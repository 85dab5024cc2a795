#pragma once

#include <QList>

// Where a list line's TAB characters take the text: to the first stop past
// the text so far, as a list box's tab stops do. Past the last given stop,
// stops follow every `interval`.
class ColumnStops {
public:
    ColumnStops() = default;
    ColumnStops(QList<int> stops, int interval);

    // The first stop strictly right of x.
    int next(int x) const;

    // The left edge of each TAB-separated segment, given their widths.
    QList<int> segmentLefts(const QList<int> &segmentWidths) const;

private:
    QList<int> m_stops;  // ascending
    int m_interval = 64;
};
