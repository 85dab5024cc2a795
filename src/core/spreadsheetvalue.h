#pragma once

#include <QStringView>

// Whether a spreadsheet opening a CSV file would read a field as a value of
// its own rather than as the text it is: a number (00123 as 123, 1.50,
// 1,234, 1e5, (5), a fraction 1 1/2), a date (1/7, 24.1.7, 2024年1月7日,
// 7-Jan, H6.1.7), a time (12:30, 3時), a percentage, a sum of money (￥500)
// or a truth value (TRUE). The rule is by the characters such values are
// written with, full-width forms as their ASCII ones: some digits and
// nothing but signs, separators, currency marks, the words of dates and
// times and an exponent's e, blanks around them; or TRUE or FALSE in any
// case. It takes a few texts no spreadsheet converts (1 2 3, 99/99/99) for
// values too, which costs nothing but a guard.
bool SpreadsheetsReadAsValue(QStringView text);
