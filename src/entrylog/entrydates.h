#pragma once

#include <QDate>
#include <QStringView>

#include <optional>

// Dates as the log holds them: free text, which the editor proposes as
// "yy/mm/dd". A two-digit year falls in the hundred years from 1970 to 2069:
// 70-99 are 1970-1999 and 00-69 are 2000-2069. A four-digit year is taken
// as it is; month and day may have one or two digits; "/", "-" and "." all
// separate; full-width digits count as digits. Anything else is no date.
namespace EntryDates {

constexpr int FirstYearOfWindow = 1970;

std::optional<QDate> Parse(QStringView text);

}  // namespace EntryDates
