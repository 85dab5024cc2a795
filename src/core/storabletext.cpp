/*
 * Replaces characters through a small table and describes the first one the code page cannot hold.
 * The swap is one UTF-16 unit for one, so a position found in the converted text also fits the
 * original. The message cuts the character out by that position.
 */
#include "core/storabletext.h"

#include "core/codepage932chars.h"

#include <array>

namespace {

// JIS X 0208 codes that JIS mappings and Microsoft's code page 932 table
// decode to different characters: the JIS form first, in its order.
struct Pair {
    char16_t jis;
    char16_t codePage932;
};
constexpr std::array<Pair, 7> JisForms{{
    {u'\u00A2', u'\uFFE0'},  // ¢ → ￠ (1-81)
    {u'\u00A3', u'\uFFE1'},  // £ → ￡ (1-82)
    {u'\u00AC', u'\uFFE2'},  // ¬ → ￢ (2-44)
    {u'\u2014', u'\u2015'},  // — → ― (1-29)
    {u'\u2016', u'\u2225'},  // ‖ → ∥ (1-34)
    {u'\u2212', u'\uFF0D'},  // − → － (1-61)
    {u'\u301C', u'\uFF5E'},  // 〜 → ～ (1-33)
}};

char16_t codePage932Form(char16_t c)
{
    // Relies on JisForms being sorted by jis: kana and kanji, above U+301C, return here.
    if (c < JisForms.front().jis || c > JisForms.back().jis)
        return c;  // most characters, at the cost of two comparisons
    for (const Pair &pair : JisForms)
        if (pair.jis == c)
            return pair.codePage932;
    return c;
}

}  // namespace

QString ToCodePage932Forms(QStringView text)
{
    QString converted = text.toString();
    MakeCodePage932Forms(converted);
    return converted;
}

void MakeCodePage932Forms(QString &text)
{
    for (QChar &c : text)
        c = QChar(codePage932Form(c.unicode()));
}

UnstorableCharacter FirstUnstorable(QStringView text)
{
    const qsizetype at = CodePage932::firstUnheld(text);
    if (at < 0)
        return {};
    // A surrogate without its partner is reported as one unit with its own value.
    const bool pair = text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate();
    const char32_t codePoint = pair ? QChar::surrogateToUcs4(text[at], text[at + 1]) : text[at].unicode();
    return {at, pair ? 2 : 1, codePoint};
}

QString CodePointLabel(char32_t codePoint)
{
    // Padded to at least four digits: 0xA2 gives U+00A2.
    return QStringLiteral("U+%1").arg(uint(codePoint), 4, 16, QLatin1Char('0')).toUpper();
}

QString UnstorableCharacterMessage(const QString &field, QStringView text, const UnstorableCharacter &character)
{
    // One call fills all three places in a single pass, so a %1 within field or text is not
    // replaced.
    return QStringLiteral("「%1」の「%2」（%3）は保存できない文字です。別の文字に置き換えてください。")
        .arg(field, text.mid(character.position, character.length), CodePointLabel(character.codePoint));
}
