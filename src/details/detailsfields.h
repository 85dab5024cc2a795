#pragma once

#include "core/storabletext.h"

#include <QString>

class PaletteView;
struct PersonalDetails;

// The label the details dialog shows beside a field, 0-18.
QString FieldLabel(int field);

// Copies the 19 fields onto their palette rows and address parts; rows 3, 4,
// 6 and 7 and the postal mark are not touched.
void ShowFieldsOnPalette(const PersonalDetails &details, PaletteView &palette);

// The reverse: the fields take the palette's captions.
void TakeFieldsFromPalette(PersonalDetails &details, const PaletteView &palette);

// The first character the details file cannot hold: one code page 932 has
// no exact form for, or a line break, which would split the field's line.
struct Unstorable {
    int field = -1;  // -1: every field can be stored
    UnstorableCharacter character;
    explicit operator bool() const { return field >= 0; }
};
Unstorable FindUnstorable(const PersonalDetails &details);

// What the user is told about it: which field, and which character.
QString UnstorableMessage(const PersonalDetails &details, const Unstorable &unstorable);
