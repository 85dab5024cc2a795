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

// A date as Parse reads it, and whether its year was written in full.
struct WrittenDate {
    QDate date;
    bool fourDigitYear = false;
};
std::optional<WrittenDate> ParseWritten(QStringView text);

// A month and a day with no year, as spreadsheets write a date back:
// "1/7", "01-07", "1月7日", "Jan 07". Such a text names no one date.
bool LacksYear(QStringView text);

// "yyyy/mm/dd", which no spreadsheet mistakes for another date.
QString FourDigitForm(QDate date);

// The form the editor writes, "yy/mm/dd", for a year of the window;
// "yyyy/mm/dd" for any other year, which two digits would not name.
QString LogForm(QDate date);

}  // namespace EntryDates
