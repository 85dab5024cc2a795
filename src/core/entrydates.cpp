/*
 * Reads date texts into QDate values and writes them out again. ParseWritten takes one number and
 * one separator at a time, moving a position that must finish at the end of the text; Parse drops
 * its note of how the year was written. LacksYear recognises month-and-day texts with the same
 * number reader, and slashedDate builds both written forms.
 */
#include "core/entrydates.h"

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
    // digits tells the caller how long the number was, which the value alone cannot: "07" and "7"
    // both give 7.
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
    const auto written = ParseWritten(text);
    if (!written)
        return std::nullopt;
    return written->date;
}

std::optional<WrittenDate> ParseWritten(QStringView text)
{
    text = text.trimmed();
    qsizetype at = 0;
    int digits = 0;
    int year = readNumber(text, at, 4, digits);
    if (year < 0 || (digits != 2 && digits != 4))
        return std::nullopt;
    const bool fourDigitYear = digits == 4;
    // 70 becomes 1970 and 69 becomes 2069.
    if (!fourDigitYear)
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
    if (at != text.size())
        return std::nullopt;
    // QDate checks the ranges and the month lengths, so 2023/2/29 is refused here and 2024/2/29 is
    // not.
    const QDate date(year, parts[0], parts[1]);
    if (!date.isValid())
        return std::nullopt;
    return WrittenDate{date, fourDigitYear};
}

bool LacksYear(QStringView text)
{
    text = text.trimmed();
    qsizetype at = 0;
    int digits = 0;
    // 2000 is a leap year, so 2/29 passes as a day whose year is unknown.
    auto validMonthDay = [](int month, int day) { return QDate(2000, month, day).isValid(); };
    // A month name, a blank and a day: "Jan 07".
    static constexpr QStringView MonthNames[]
        = {u"jan", u"feb", u"mar", u"apr", u"may", u"jun", u"jul", u"aug", u"sep", u"oct", u"nov", u"dec"};
    for (int month = 1; month <= 12; ++month) {
        if (!text.startsWith(MonthNames[month - 1], Qt::CaseInsensitive))
            continue;
        // Every name in the table has three letters; the loop passes the rest of a longer one, so
        // "January 7" is read like "Jan 07".
        at = 3;
        while (at < text.size() && text[at].isLetter())
            ++at;
        if (at < text.size() && text[at] == u'.')
            ++at;
        if (at >= text.size() || !text[at].isSpace())
            return false;
        while (at < text.size() && text[at].isSpace())
            ++at;
        const int day = readNumber(text, at, 2, digits);
        return day > 0 && at == text.size() && validMonthDay(month, day);
    }
    const int month = readNumber(text, at, 2, digits);
    if (month < 0 || at >= text.size())
        return false;
    const bool japanese = text[at] == u'月';
    if (!japanese && !isSeparator(text[at]))
        return false;
    ++at;
    const int day = readNumber(text, at, 2, digits);
    if (day < 0)
        return false;
    if (japanese && at < text.size() && text[at] == u'日')
        ++at;
    return at == text.size() && validMonthDay(month, day);
}

namespace {

// The date with its year in yearDigits digits, month and day in two, by
// "/": as QDate::toString gives it, without its locale machinery, which
// costs more than the rest of reading a CSV row.
QString slashedDate(QDate date, int yearDigits)
{
    // Room for the year, four more digits and two slashes; filled with slashes, the text needs
    // only its digits put in.
    QString text(yearDigits + 6, u'/');
    const auto put = [&text](qsizetype from, int value, int digits) {
        // Goes from the last digit back, so higher digits without a place fall away: 2024 in two
        // digits gives "24".
        for (qsizetype at = from + digits - 1; at >= from; --at, value /= 10)
            text[at] = QChar(u'0' + value % 10);
    };
    put(0, date.year(), yearDigits);
    put(yearDigits + 1, date.month(), 2);
    put(yearDigits + 4, date.day(), 2);
    return text;
}

}  // namespace

QString FourDigitForm(QDate date)
{
    return slashedDate(date, 4);
}

QString LogForm(QDate date)
{
    // 1969 written as "69" would read back as 2069, so it keeps four digits.
    const bool inWindow = date.year() >= FirstYearOfWindow && date.year() < FirstYearOfWindow + 100;
    return slashedDate(date, inWindow ? 2 : 4);
}

}  // namespace EntryDates
