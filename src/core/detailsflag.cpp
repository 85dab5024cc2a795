#include "core/detailsflag.h"

#include "core/checkstate.h"

#include <QString>

#include <cmath>
#include <limits>

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The number at the start of line with blanks and tabs taken out, spelt the
// way QString::toDouble reads it (C locale); empty when there is none.
QString leadingNumber(QStringView line)
{
    QString text;
    for (QChar c : line)
        if (c != u' ' && c != u'\t')
            text.append(c);

    qsizetype i = 0;
    const qsizetype n = text.size();
    auto digitsFrom = [&](qsizetype from) {
        qsizetype end = from;
        while (end < n && isDigit(text[end]))
            ++end;
        return end;
    };

    QString sign;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        sign = text[i++];
    const qsizetype wholeEnd = digitsFrom(i);
    const QString whole = text.sliced(i, wholeEnd - i);
    i = wholeEnd;
    QString fraction;
    if (i < n && text[i] == u'.') {
        const qsizetype fractionEnd = digitsFrom(i + 1);
        fraction = text.sliced(i + 1, fractionEnd - i - 1);
        i = fractionEnd;
    }
    if (whole.isEmpty() && fraction.isEmpty())
        return {};
    // An exponent counts only when at least one digit follows it.
    QString exponent;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < n && (text[j] == u'+' || text[j] == u'-'))
            ++j;
        const qsizetype exponentEnd = digitsFrom(j);
        if (exponentEnd > j)
            exponent = u'e' + text.sliced(i + 1, exponentEnd - i - 1);
    }
    return sign + (whole.isEmpty() ? QStringLiteral("0") : whole) + u'.'
        + (fraction.isEmpty() ? QStringLiteral("0") : fraction) + exponent;
}

}  // namespace

int ReadFlagNumber(QStringView line)
{
    const QString number = leadingNumber(line);
    if (number.isEmpty())
        return 0;
    // Overflow gives infinity with ok false: still the right side to clamp to.
    // The default rounding mode takes halves to the even neighbour.
    const double rounded = std::nearbyint(number.toDouble());
    constexpr double Lowest = std::numeric_limits<int>::min();
    constexpr double Highest = std::numeric_limits<int>::max();
    if (rounded <= Lowest)
        return std::numeric_limits<int>::min();
    if (rounded >= Highest)
        return std::numeric_limits<int>::max();
    return int(rounded);
}

int FlagState(int number)
{
    switch (number) {
    case CheckState::Clear:
    case CheckState::Ticked:
    case CheckState::Greyed: return number;
    default: return CheckState::Clear;
    }
}
