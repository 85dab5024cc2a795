/*
 * Parses the draw date only for a pending entry; one drawn today is not yet overdue.
 */
#include "core/overdue.h"

#include "core/entrydates.h"
#include "core/entryrecord.h"

bool IsOverdue(QStringView line, QDate today)
{
    const auto fields = RecordFields(line);
    if (ParseResultCode(fields.result()) != ResultCode::Pending)
        return false;
    const auto drawn = EntryDates::Parse(fields.drawDate());
    return drawn && *drawn < today;
}
