#pragma once

#include "core/entrysortkey.h"

#include <QStringList>

#include <vector>

// The order of the log window's list sorted by a column: lines equal on the
// column keep the log's order among themselves, reversed with the rest when
// descending; texts that name no day come last either way. It works on a
// key per line, made once (keysOf), and reads only what it is given, so it
// may sort on another thread over a snapshot of the lines.
struct EntryRowOrder {
    const QStringList &lines;
    const std::vector<qint64> &keys;  // by line: keyOf
    EntryColumn column;
    Qt::SortOrder order;

    // By a date or the result, its sort key; by the content, where it begins.
    static qint64 keyOf(const QString &line, EntryColumn column);
    static std::vector<qint64> keysOf(const QStringList &lines, EntryColumn column);

    // Whether line a is shown before line b: a total order, so that a
    // line's row is found by halving.
    bool before(int a, int b) const;
    // Lines (by their positions in lines) put in this order.
    void sort(std::vector<int> &rows) const;
};
