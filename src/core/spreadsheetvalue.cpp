#include "core/spreadsheetvalue.h"

#include <QChar>

namespace {

// A full-width form as its ASCII character, the ideographic space as a
// blank, the full-width yen sign as the yen sign.
char16_t narrowed(char16_t c)
{
    if (c >= 0xFF01 && c <= 0xFF5E)
        return char16_t(c - 0xFEE0);
    if (c == 0x3000)
        return u' ';
    if (c == 0xFFE5)
        return u'¥';
    return c;
}

bool isMark(char16_t c)
{
    switch (c) {
    case u' ':
    case u'/':
    case u'-':
    case u'.':
    case u':':
    case u',':
    case u'+':
    case u'(':
    case u')':
    case u'%':
    case u'$':
    case u'¥':
    case u'€':
    case u'£': return true;
    default: return false;
    }
}

// The words of dates and times: year, month, day, hour, minute, second,
// a.m. and p.m., and the Japanese eras' names.
bool isDateCharacter(char16_t c)
{
    return QStringView(u"年月日時分秒午前後明治大正昭和平成令").contains(QChar(c));
}

// The words of ASCII letters that a spreadsheet reads within a value, in
// lower case: an exponent's e, a.m. and p.m., a month's name, an era's
// letter (H6.1.7).
constexpr QStringView ValueWords[]
    = {u"e",    u"a",    u"p",      u"am",        u"pm",      u"m",        u"t",        u"s",     u"h",
       u"r",    u"jan",  u"feb",    u"mar",       u"apr",     u"may",      u"jun",      u"jul",   u"aug",
       u"sep",  u"sept", u"oct",    u"nov",       u"dec",     u"january",  u"february", u"march", u"april",
       u"june", u"july", u"august", u"september", u"october", u"november", u"december"};

bool isAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

// The text's characters narrowed, without a copy: a large export asks of
// every field.
class Narrowed {
public:
    explicit Narrowed(QStringView text) : m_text(text) {}
    qsizetype size() const { return m_text.size(); }
    char16_t operator[](qsizetype at) const { return narrowed(m_text[at].unicode()); }
    // Whether the characters from..to, narrowed, are word in any case.
    bool spells(qsizetype from, qsizetype to, QStringView word) const
    {
        if (to - from != word.size())
            return false;
        for (qsizetype at = from; at < to; ++at)
            if (QChar::toLower(char32_t((*this)[at])) != char32_t(word[at - from].unicode()))
                return false;
        return true;
    }

private:
    QStringView m_text;
};

bool isValueWord(const Narrowed &text, qsizetype from, qsizetype to)
{
    for (QStringView known : ValueWords)
        if (text.spells(from, to, known))
            return true;
    return false;
}

}  // namespace

bool SpreadsheetsReadAsValue(QStringView field)
{
    const Narrowed text(field);
    qsizetype from = 0, to = text.size();
    while (from < to && isBlank(text[from]))
        ++from;
    while (to > from && isBlank(text[to - 1]))
        --to;
    if (text.spells(from, to, u"true") || text.spells(from, to, u"false"))
        return true;
    // Most texts hold no digit, which one pass tells.
    bool digit = false;
    for (qsizetype at = from; at < to && !digit; ++at)
        digit = QChar(text[at]).isDigit();
    if (!digit)
        return false;
    for (qsizetype at = from; at < to;) {
        const char16_t c = text[at];
        if (isAsciiLetter(c)) {
            qsizetype end = at;
            while (end < to && isAsciiLetter(text[end]))
                ++end;
            // An exponent follows a number (1e5, 1.e5): E5 alone is a name.
            const bool exponent = text.spells(at, end, u"e");
            const bool afterNumber = at > from && (QChar(text[at - 1]).isDigit() || text[at - 1] == u'.');
            if (!isValueWord(text, at, end) || (exponent && !afterNumber))
                return false;
            at = end;
            continue;
        }
        if (!QChar(c).isDigit() && !isMark(c) && !isDateCharacter(c))
            return false;
        ++at;
    }
    return true;
}
