#pragma once

#include <QStringList>

// The log window's running totals.
struct EntryTotals {
    qsizetype total = 0;
    qsizetype won = 0;
    qsizetype lost = 0;
    qsizetype pending = 0;
    friend bool operator==(const EntryTotals &, const EntryTotals &) = default;

    // Counts line (+1) or takes it back out (-1) by its result field.
    void count(QStringView line, int sign = 1);
};

// Percentage of decided entries won, floored from double precision: 29 won
// and 21 lost give 57, since 29 / 50 * 100 lies just below 58. 0 without a win.
int WinRate(qsizetype won, qsizetype lost);

EntryTotals CountTotals(const QStringList &lines);
