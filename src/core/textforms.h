#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The forms a stored text can be given when it is copied or dropped, for
// entry forms that check character forms strictly. The stored text itself
// never changes: a form is computed each time it is asked for, and gives only
// characters code page 932 holds, so that any form could be stored too.

// How wide the characters come out.
enum class CharacterWidth {
    Kept,      // as stored
    Full,      // 全角: ASCII and space to full width, half-width katakana joined to full width
    Half,      // 半角: full-width ASCII and the ideographic space to ASCII; kana untouched
    HalfKana,  // 半角カナ: 半角, and every kana to half-width katakana
};

// Which kana the text's kana come out in.
enum class KanaScript {
    Kept,
    Hiragana,  // ひらがな
    Katakana,  // カタカナ
};

// One form: each aspect left at its default keeps the stored text's.
struct TextForm {
    CharacterWidth width = CharacterWidth::Kept;
    KanaScript kana = KanaScript::Kept;
    bool digitsOnly = false;  // 数字のみ: hyphens, spaces, brackets and the 〒 mark dropped
    int part = -1;            // -1: the whole text; else one of NumberParts, by index

    bool keepsStoredText() const { return *this == TextForm{}; }
    friend bool operator==(const TextForm &, const TextForm &) = default;
};

// The text in the given form, or nothing where the form does not apply: the
// digits alone of a text that is not a number, a part of a text that has
// none.
std::optional<QString> ApplyTextForm(QStringView text, const TextForm &form);

// Whether the text is a number written with separators only: digits,
// hyphens, spaces and brackets, and a leading 〒 mark. Such a text has a
// digits-only form.
bool IsWrittenNumber(QStringView text);

// The parts a form may ask for, as stored: a postal code's first 3 and last 4
// digits; otherwise the digit groups a number is written in, where the user
// separated them (03-1234-5678, (03) 1234 5678). A number written without
// separators, or a text that is not a number, has none.
QStringList NumberParts(QStringView text);
// Whether the text is a postal code: 3 digits, an optional hyphen, 4 digits,
// after an optional 〒 mark.
bool IsPostalCode(QStringView text);
