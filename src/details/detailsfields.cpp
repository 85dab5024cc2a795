/*
 * Links a details field's number to its label and its place on the palette, and checks field texts
 * for characters that cannot be stored. Labels and Places are both indexed by the field number,
 * which is also the line number in the details file, so their order must change together.
 * ShowFieldsOnPalette and TakeFieldsFromPalette walk the same table in opposite directions;
 * FindUnstorable yields the position that UnstorableMessage then words.
 */
#include "details/detailsfields.h"

#include "palette/paletteview.h"
#include "core/personaldetails.h"

#include <array>

namespace {

// The array's size is fixed by FieldCount: one label too many fails to compile, but one too few
// leaves a null pointer at the end.
constexpr std::array<const char16_t *, PersonalDetails::FieldCount> Labels{
    u"フリガナ", u"ふりがな", u"氏名",     u"年齢",     u"〒",       u"県",  u"市・区",
    u"住所１",   u"住所２",   u"電話番号", u"FAX番号",  u"E-mail",   u"URL", u"その他１",
    u"その他２", u"その他３", u"その他４", u"その他５", u"その他６",
};

// Where a field is shown on the palette: a row, or an address part.
struct PalettePlace {
    bool addressPart = false;
    int index = 0;
};

// Field 4 (〒) goes to the address part PostalCode, and field 13 (その他１) to row Other1. An entry
// left out would default to row 0 and clash with whatever is shown there.
constexpr std::array<PalettePlace, PersonalDetails::FieldCount> Places{{
    {false, PaletteRow::Katakana},   {false, PaletteRow::Hiragana},   {false, PaletteRow::Name},
    {false, PaletteRow::Age},        {true, AddressPart::PostalCode}, {true, AddressPart::Prefecture},
    {true, AddressPart::City},       {true, AddressPart::Line1},      {true, AddressPart::Line2},
    {false, PaletteRow::Phone},      {false, PaletteRow::Fax},        {false, PaletteRow::Email},
    {false, PaletteRow::Url},        {false, PaletteRow::Other1},     {false, PaletteRow::Other1 + 1},
    {false, PaletteRow::Other1 + 2}, {false, PaletteRow::Other1 + 3}, {false, PaletteRow::Other1 + 4},
    {false, PaletteRow::Other1 + 5},
}};

qsizetype lineBreakAt(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] == u'\r' || text[i] == u'\n')
            return i;
    return -1;
}

}  // namespace

// at() throws for a number outside the table instead of reading past it.
QString FieldLabel(int field)
{
    return QString::fromUtf16(Labels.at(field));
}

void ShowFieldsOnPalette(const PersonalDetails &details, PaletteView &palette)
{
    for (int field = 0; field < PersonalDetails::FieldCount; ++field) {
        const PalettePlace place = Places[field];
        if (place.addressPart)
            palette.setAddressPartCaption(place.index, details.fields[field]);
        else
            palette.setRowCaption(place.index, details.fields[field]);
    }
}

// Overwrites every field with the palette's caption, including those that are empty there.
void TakeFieldsFromPalette(PersonalDetails &details, const PaletteView &palette)
{
    for (int field = 0; field < PersonalDetails::FieldCount; ++field) {
        const PalettePlace place = Places[field];
        details.fields[field]
            = place.addressPart ? palette.addressPartCaption(place.index) : palette.rowCaption(place.index);
    }
}

// Stops at the first field with a problem, and reports the earliest one within it; a default
// result means nothing was found.
Unstorable FindUnstorable(const PersonalDetails &details)
{
    for (int field = 0; field < PersonalDetails::FieldCount; ++field) {
        const QString &text = details.fields[field];
        const qsizetype breakAt = lineBreakAt(text);
        UnstorableCharacter found = FirstUnstorable(text);
        // Line breaks are looked for separately and win only when they come first: a break at 3
        // beats a character at 7, but not one at 2.
        if (breakAt >= 0 && (!found || breakAt < found.position))
            found = {breakAt, 1, text[breakAt].unicode()};
        if (found)
            return {field, found};
    }
    return {};
}

// Expects the same details FindUnstorable was given, because the field number and position point
// into that text.
QString UnstorableMessage(const PersonalDetails &details, const Unstorable &unstorable)
{
    const QString &text = details.fields.at(unstorable.field);
    const char32_t c = unstorable.character.codePoint;
    // A line break would show as nothing if quoted, so it is named in words.
    if (c == u'\r' || c == u'\n')
        return QStringLiteral("「%1」の改行は保存できない文字です。別の文字に置き換えてください。")
            .arg(FieldLabel(unstorable.field));
    return UnstorableCharacterMessage(FieldLabel(unstorable.field), text, unstorable.character);
}
