#include "core/fieldform.h"

#include <QStringList>

#include <algorithm>

namespace {

bool containsAny(const QString &text, std::initializer_list<const char16_t *> words)
{
    return std::any_of(words.begin(), words.end(),
                       [&](const char16_t *word) { return text.contains(QString::fromUtf16(word)); });
}

bool allOf(QStringView text, bool (*test)(QChar))
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), test);
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// What the words say of one aspect: nothing, one answer, or both (doubt).
template<class T> struct Verdict {
    std::optional<T> value;
    bool doubt = false;
    void say(T v)
    {
        if (value && *value != v)
            doubt = true;
        value = v;
    }
    std::optional<T> decided() const { return doubt ? std::nullopt : value; }
};

KanaScript kanaOfWords(const QString &words)
{
    // Words that name a script outweigh the names of the field itself,
    // 「ふりがな（カタカナ）」 being a field of katakana.
    Verdict<KanaScript> named;
    if (containsAny(words, {u"カナ"}))
        named.say(KanaScript::Katakana);
    if (containsAny(words, {u"ひらがな"}))
        named.say(KanaScript::Hiragana);
    if (named.value)
        return named.decided().value_or(KanaScript::Kept);
    Verdict<KanaScript> field;
    if (containsAny(words, {u"フリガナ"}))
        field.say(KanaScript::Katakana);
    if (containsAny(words, {u"ふりがな"}))
        field.say(KanaScript::Hiragana);
    return field.decided().value_or(KanaScript::Kept);
}

// The form an example shows: digits alone, digits with hyphens, kana.
TextForm formOfExample(QStringView example, QStringView text)
{
    TextForm form;
    if (allOf(example, isAsciiDigit)) {
        form.width = CharacterWidth::Half;
        if ((example.size() == 3 || example.size() == 4) && IsPostalCode(text))
            form.part = example.size() == 3 ? 0 : 1;
        else
            form.digitsOnly = true;
    } else if (allOf(example, [](QChar c) { return isAsciiDigit(c) || c == u'-'; })) {
        form.width = CharacterWidth::Half;
    } else if (allOf(example, [](QChar c) { return (c >= u'ァ' && c <= u'ヶ') || c == u'ー' || c == u'　'; })) {
        form.width = CharacterWidth::Full;
        form.kana = KanaScript::Katakana;
    } else if (allOf(example, [](QChar c) { return (c >= u'ぁ' && c <= u'ゖ') || c == u'ー' || c == u'　'; })) {
        form.kana = KanaScript::Hiragana;
    } else if (allOf(example, [](QChar c) { return (c >= u'ｦ' && c <= u'ﾟ') || c == u' '; })) {
        form.width = CharacterWidth::HalfKana;
    }
    return form;
}

}  // namespace

TextForm ChooseFormForField(const FieldDescription &field, QStringView text)
{
    // Compatibility forms read as what they stand for: ｶﾅ as カナ.
    const QString words = QStringList{field.name, field.description, field.placeholder}.join(u'\n').normalized(
        QString::NormalizationForm_KC);
    TextForm form;

    Verdict<CharacterWidth> width;
    if (words.contains(u"全角"))
        width.say(CharacterWidth::Full);
    if (words.contains(u"半角"))
        width.say(CharacterWidth::Half);
    form.width = width.decided().value_or(CharacterWidth::Kept);
    form.kana = kanaOfWords(words);
    form.digitsOnly = containsAny(words, {u"ハイフンなし", u"ハイフン不要", u"ハイフン無し", u"数字のみ"});

    // An example fills in what the words left open.
    const TextForm example = formOfExample(field.placeholder.trimmed(), text);
    if (!width.value)
        form.width = example.width;
    if (form.kana == KanaScript::Kept)
        form.kana = example.kana;
    form.digitsOnly = form.digitsOnly || example.digitsOnly;
    form.part = example.part;

    if (form.width == CharacterWidth::Half && form.kana == KanaScript::Katakana)
        form.width = CharacterWidth::HalfKana;
    if (form.kana == KanaScript::Hiragana
        && (form.width == CharacterWidth::Half || form.width == CharacterWidth::HalfKana))
        return TextForm{};  // there are no half-width hiragana: the field contradicts itself

    // One box of a postal code's two.
    if ((field.maxLength == 3 || field.maxLength == 4) && IsPostalCode(text))
        form.part = field.maxLength == 3 ? 0 : 1;
    if (form.part >= 0)
        form.digitsOnly = false;

    // A field too short for the number as written takes its digits alone.
    const std::optional<QString> result = ApplyTextForm(text, form);
    if (result && field.maxLength > 0 && result->size() > field.maxLength && form.part < 0) {
        TextForm digits = form;
        digits.digitsOnly = true;
        const std::optional<QString> shorter = ApplyTextForm(text, digits);
        if (shorter && shorter->size() <= field.maxLength)
            return digits;
    }
    if (result)
        return form;
    // The digits or a part of a text that is not a number: only its
    // characters' forms apply.
    form.digitsOnly = false;
    form.part = -1;
    return form;
}
