/*
 * Lays out one slot for each month of the range, then adds each line to the slot its entry date
 * gives.
 */
#include "core/monthlycounts.h"

#include "core/entrydates.h"
#include "core/entryrecord.h"

namespace {

int monthNumber(QDate date)
{
    // Numbers months without a gap across years: December 2023 is 24287 and January 2024 is 24288.
    return date.year() * 12 + date.month() - 1;
}

}  // namespace

QList<MonthCount> CountByMonth(const QStringList &lines, QDate first, QDate last)
{
    QList<MonthCount> months;
    if (!first.isValid() || !last.isValid() || last < first)
        return months;
    const int firstNumber = monthNumber(first);
    // Both end months count, whatever their days: 30 November 2023 to 1 February 2024 gives 4.
    const int count = monthNumber(last) - firstNumber + 1;
    months.resize(count);
    for (int i = 0; i < count; ++i)
        months[i].month = QDate(first.year(), first.month(), 1).addMonths(i);
    for (const QString &line : lines) {
        const auto fields = RecordFields(line);
        const auto entered = EntryDates::Parse(fields.entryDate());
        if (!entered)
            continue;
        const int at = monthNumber(*entered) - firstNumber;
        if (at < 0 || at >= count)
            continue;
        MonthCount &month = months[at];
        ++month.entries;
        const auto result = ParseResultCode(fields.result());
        // Adds 1 or 0; any other result counts under entries alone.
        month.won += result == ResultCode::Won;
        month.lost += result == ResultCode::Lost;
    }
    return months;
}
