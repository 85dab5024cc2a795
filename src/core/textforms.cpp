#include "core/textforms.h"

namespace {

// JIS X 0201's half-width katakana, U+FF61 to U+FF9F, as the full-width
// characters they stand for.
constexpr char16_t HalfWidthFirst = 0xFF61;
constexpr char16_t HalfWidthLast = 0xFF9F;
constexpr std::u16string_view HalfWidthAsFull = u"。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツ"
                                                u"テトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン゛゜";
static_assert(HalfWidthAsFull.size() == HalfWidthLast - HalfWidthFirst + 1);

constexpr char16_t HalfVoicedMark = 0xFF9E;      // ﾞ
constexpr char16_t HalfSemiVoicedMark = 0xFF9F;  // ﾟ
constexpr char16_t HalfProlongedMark = 0xFF70;   // ｰ
constexpr char16_t ProlongedMark = 0x30FC;       // ー
constexpr char16_t FullHyphen = 0xFF0D;          // －
constexpr char16_t IdeographicSpace = 0x3000;
constexpr char16_t PostalMark = 0x3012;  // 〒

bool isDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c.unicode() >= 0xFF10 && c.unicode() <= 0xFF19);
}

bool isSpace(QChar c)
{
    return c == u' ' || c.unicode() == IdeographicSpace;
}

bool isBracket(QChar c)
{
    return c == u'(' || c == u')' || c == u'（' || c == u'）';
}

bool digitsAround(QStringView text, qsizetype i)
{
    return i > 0 && i + 1 < text.size() && isDigit(text[i - 1]) && isDigit(text[i + 1]);
}

// A hyphen as people type it in numbers: the minus signs and hyphens, and
// the long vowel marks, which input methods give for "-" after a digit, when
// they stand between digits.
bool isHyphenLike(QStringView text, qsizetype i)
{
    switch (text[i].unicode()) {
    case u'-':
    case 0x2010:  // ‐
    case 0x2011:  // ‑
    case 0x2212:  // −
    case FullHyphen: return true;
    case HalfProlongedMark:
    case ProlongedMark: return digitsAround(text, i);
    default: return false;
    }
}

// The voiced (dakuten) and semi-voiced (handakuten) katakana, or 0. ワ and
// ヲ are left out: code page 932 has no ヷ or ヺ.
char16_t semiVoiced(char16_t base)
{
    return base >= u'ハ' && base <= u'ホ' && (base - u'ハ') % 3 == 0 ? base + 2 : 0;
}

char16_t voiced(char16_t base)
{
    const bool kaToChi = base >= u'カ' && base <= u'チ' && (base - u'カ') % 2 == 0;
    const bool tsuToTo = base >= u'ツ' && base <= u'ト' && (base - u'ツ') % 2 == 0;
    if (kaToChi || tsuToTo || semiVoiced(base))
        return base + 1;
    return base == u'ウ' ? u'ヴ' : 0;
}

bool isHalfWidthKana(QChar c)
{
    return c.unicode() >= HalfWidthFirst && c.unicode() <= HalfWidthLast;
}

// Appends the half-width katakana at text[i], joined with a voiced mark that
// follows it, in full width; returns how many characters it took.
qsizetype appendFullWidthKana(QString &out, QStringView text, qsizetype i)
{
    const char16_t full = HalfWidthAsFull[text[i].unicode() - HalfWidthFirst];
    if (i + 1 < text.size()) {
        const char16_t mark = text[i + 1].unicode();
        const char16_t joined
            = mark == HalfVoicedMark ? voiced(full) : (mark == HalfSemiVoicedMark ? semiVoiced(full) : 0);
        if (joined) {
            out += QChar(joined);
            return 2;
        }
    }
    out += QChar(full);
    return 1;
}

// The half-width form of a full-width katakana or kana punctuation, a voiced
// one as its base and the mark; empty where there is none (ヵ, ヶ, ヰ, ...).
QString halfWidthKana(char16_t full)
{
    const auto at = HalfWidthAsFull.find(full);
    // The spacing voiced marks stay as they are: a half-width mark belongs
    // after a letter, where a full-width one is joined.
    if (at != std::u16string_view::npos && full != u'゛' && full != u'゜')
        return QString(QChar(char16_t(HalfWidthFirst + at)));
    for (qsizetype i = 0; i < qsizetype(HalfWidthAsFull.size()); ++i) {
        const char16_t base = HalfWidthAsFull[i];
        if (voiced(base) == full)
            return QChar(char16_t(HalfWidthFirst + i)) + QString(QChar(HalfVoicedMark));
        if (semiVoiced(base) == full)
            return QChar(char16_t(HalfWidthFirst + i)) + QString(QChar(HalfSemiVoicedMark));
    }
    return {};
}

char16_t toKatakana(char16_t c)
{
    if ((c >= u'ぁ' && c <= u'ゖ') || c == u'ゝ' || c == u'ゞ')
        return c + 0x60;
    return c;
}

char16_t toHiragana(char16_t c)
{
    // Code page 932 has no ゔ, ゕ or ゖ: ヴ stays, and the small ヵ and ヶ
    // become the kana they are read as.
    if (c == u'ヵ')
        return u'か';
    if (c == u'ヶ')
        return u'け';
    if ((c >= u'ァ' && c <= u'ン') || c == u'ヽ' || c == u'ヾ')
        return c - 0x60;
    return c;
}

// widen: whether half-width katakana become full-width ones, as the kana
// forms write them.
QString convertKana(QStringView text, KanaScript kana, bool widen)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        // Half-width katakana are joined first, except a half-width ｰ that
        // is a hyphen between digits.
        if (widen && isHalfWidthKana(text[i]) && !isHyphenLike(text, i)) {
            QString full;
            i += appendFullWidthKana(full, text, i);
            out += full;
        } else {
            out += text[i++];
        }
    }
    for (QChar &c : out)
        c = QChar(kana == KanaScript::Hiragana ? toHiragana(c.unicode()) : toKatakana(c.unicode()));
    return out;
}

QString convertWidth(QStringView text, CharacterWidth width)
{
    QString out;
    out.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        if (isHyphenLike(text, i)) {
            out += width == CharacterWidth::Full ? QChar(FullHyphen) : QChar(u'-');
            ++i;
            continue;
        }
        if (width == CharacterWidth::Full) {
            if (u == u' ')
                out += QChar(IdeographicSpace);
            else if (u > 0x20 && u < 0x7F)
                out += QChar(char16_t(u + 0xFEE0));
            else if (isHalfWidthKana(c)) {
                i += appendFullWidthKana(out, text, i);
                continue;
            } else
                out += c;
        } else {
            const QString kana = width == CharacterWidth::HalfKana ? halfWidthKana(u) : QString();
            if (u == IdeographicSpace)
                out += QChar(u' ');
            else if (u >= 0xFF01 && u <= 0xFF5E)
                out += QChar(char16_t(u - 0xFEE0));
            else if (!kana.isEmpty())
                out += kana;
            else
                out += c;
        }
        ++i;
    }
    return out;
}

QString digitsOf(QStringView text)
{
    QString digits;
    for (QChar c : text)
        if (isDigit(c))
            digits += c;
    return digits;
}

// The text after a leading 〒 mark and the blanks after it.
QStringView withoutPostalMark(QStringView text)
{
    if (text.isEmpty() || text[0].unicode() != PostalMark)
        return text;
    qsizetype i = 1;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    return text.sliced(i);
}

}  // namespace

bool IsWrittenNumber(QStringView text)
{
    const QStringView number = withoutPostalMark(text);
    bool anyDigit = false;
    for (qsizetype i = 0; i < number.size(); ++i) {
        if (isDigit(number[i]))
            anyDigit = true;
        else if (!isSpace(number[i]) && !isBracket(number[i]) && !isHyphenLike(number, i))
            return false;
    }
    return anyDigit;
}

bool IsPostalCode(QStringView text)
{
    const QStringView code = withoutPostalMark(text);
    auto digitsAt = [&](qsizetype from, qsizetype count) {
        for (qsizetype i = from; i < from + count; ++i)
            if (!isDigit(code[i]))
                return false;
        return true;
    };
    if (code.size() == 7)
        return digitsAt(0, 7);
    return code.size() == 8 && digitsAt(0, 3) && isHyphenLike(code, 3) && digitsAt(4, 4);
}

QStringList NumberParts(QStringView text)
{
    if (IsPostalCode(text)) {
        const QString digits = digitsOf(text);
        return {digits.first(3), digits.last(4)};
    }
    if (!IsWrittenNumber(text) || withoutPostalMark(text).size() != text.size())
        return {};
    QStringList parts;
    QString group;
    for (QChar c : text) {
        if (isDigit(c)) {
            group += c;
        } else if (!group.isEmpty()) {
            parts << group;
            group.clear();
        }
    }
    if (!group.isEmpty())
        parts << group;
    return parts.size() >= 2 ? parts : QStringList();
}

std::optional<QString> ApplyTextForm(QStringView text, const TextForm &form)
{
    QString result = text.toString();
    if (form.part >= 0) {
        const QStringList parts = NumberParts(text);
        if (form.part >= parts.size())
            return std::nullopt;
        result = parts[form.part];
    }
    if (form.digitsOnly) {
        if (!IsWrittenNumber(result))
            return std::nullopt;
        result = digitsOf(result);
    }
    // Half-width kana are katakana; the kana forms are full-width kana.
    const bool halfKana = form.width == CharacterWidth::HalfKana;
    const KanaScript kana = halfKana ? KanaScript::Katakana : form.kana;
    if (kana != KanaScript::Kept)
        result = convertKana(result, kana, !halfKana);
    if (form.width != CharacterWidth::Kept)
        result = convertWidth(result, form.width);
    return result;
}
