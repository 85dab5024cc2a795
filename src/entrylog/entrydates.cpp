/*
 * Turns free text into a QDate by reading a year, then two pairs of separator and number, from
 * left to right with one shared position that each read moves on; the first piece that does not
 * fit ends the parse with no value.
 */
#include "entrylog/entrydates.h"

namespace EntryDates {

namespace {

bool isSeparator(QChar c)
{
    return c == u'/' || c == u'-' || c == u'.';
}

// Reads the digits at text[at...], moving at past them; -1 when there are
// none or more than maxDigits.
int readNumber(QStringView text, qsizetype &at, int maxDigits, int &digits)
{
    int value = 0;
    digits = 0;
    while (at < text.size()) {
        const int digit = text[at].digitValue();
        if (digit < 0)
            break;
        if (++digits > maxDigits)
            return -1;
        value = value * 10 + digit;
        ++at;
    }
    return digits == 0 ? -1 : value;
}

}  // namespace

std::optional<QDate> Parse(QStringView text)
{
    text = text.trimmed();
    qsizetype at = 0;
    int digits = 0;
    int year = readNumber(text, at, 4, digits);
    if (year < 0 || (digits != 2 && digits != 4))
        return std::nullopt;
    // The number of digits decides, not the value: 97 becomes 1997 and 24 becomes 2024, but 0024
    // stays the year 24.
    if (digits == 2)
        year += year >= FirstYearOfWindow % 100 ? 1900 : 2000;
    int parts[2] = {};
    for (int &part : parts) {
        if (at >= text.size() || !isSeparator(text[at]))
            return std::nullopt;
        ++at;
        part = readNumber(text, at, 2, digits);
        if (part < 0)
            return std::nullopt;
    }
    // Text left over after the day, such as a time, makes the whole no date.
    if (at != text.size())
        return std::nullopt;
    const QDate date(year, parts[0], parts[1]);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

}  // namespace EntryDates
