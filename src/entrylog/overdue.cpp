/*
 * Tells whether a log line is overdue: its result is pending and its draw date parses and lies
 * before today.
 */
#include "entrylog/overdue.h"

#include "entrylog/entrydates.h"
#include "entrylog/entryrecord.h"

bool IsOverdue(QStringView line, QDate today)
{
    const auto fields = RecordFields(line);
    if (ParseResultCode(fields[2]) != ResultCode::Pending)
        return false;
    const auto drawn = EntryDates::Parse(fields[1]);
    return drawn && *drawn < today;
}
