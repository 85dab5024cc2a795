#pragma once

#include <QString>

// Text typed by the user, made ready for the code page 932 data files.
//
// Linux input methods and fonts give a few characters in their JIS X 0208
// form (〜 U+301C WAVE DASH, say), where code page 932 holds the very same
// character under another code point (～ U+FF5E). Such a character is taken
// as its code page 932 form; only characters code page 932 has no form for
// at all (emoji, hangul, 𠮷) cannot be stored.

// text, with each JIS form replaced by the code page 932 form of the same
// character. Every other character is kept, so positions do not move.
QString ToCodePage932Forms(QStringView text);
// The same in place, so that a large text is not held twice.
void MakeCodePage932Forms(QString &text);

// A character of a text that code page 932 cannot hold.
struct UnstorableCharacter {
    qsizetype position = -1;  // -1: the whole text can be stored
    qsizetype length = 0;     // 2 for a surrogate pair
    char32_t codePoint = 0;
    explicit operator bool() const { return position >= 0; }
};

// The first character of text that code page 932 cannot hold. JIS forms
// count as unstorable here: convert with ToCodePage932Forms first.
UnstorableCharacter FirstUnstorable(QStringView text);

// "U+20BB7": the character's code point, for where it may draw as a box.
QString CodePointLabel(char32_t codePoint);

// What the user is told: the field's name, the character and its code point.
QString UnstorableCharacterMessage(const QString &field, QStringView text, const UnstorableCharacter &character);
