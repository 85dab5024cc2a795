/*
 * Tallies log lines by result and derives the win percentage; a line with an unrecognised result
 * counts in total alone.
 */
#include "core/entrytotals.h"

#include "core/entryrecord.h"

#include <cmath>

void EntryTotals::count(QStringView line, int sign)
{
    total += sign;
    if (const auto result = ParseResultCode(ResultField(line))) {
        switch (*result) {
        case ResultCode::Won: won += sign; break;
        case ResultCode::Lost: lost += sign; break;
        case ResultCode::Pending: pending += sign; break;
        }
    }
}

int WinRate(qsizetype won, qsizetype lost)
{
    // With nothing won or lost the division below would be 0 / 0, a NaN that int cannot hold.
    if (won == 0)
        return 0;
    const double quotient = double(won) / double(won + lost);
    return int(std::floor(quotient * 100.0));
}

EntryTotals CountTotals(const QStringList &lines)
{
    EntryTotals totals;
    for (const QString &line : lines)
        totals.count(line);
    return totals;
}
