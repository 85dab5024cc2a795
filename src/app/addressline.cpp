/*
 * Joins the ticked address parts into the address row's caption and moves the palette's row
 * selection. Nothing is kept here: each call reads states and captions afresh from the palette.
 */
#include "app/addressline.h"

#include "palette/paletteview.h"

namespace {
bool ticked(const PaletteView &palette, int part)
{
    return palette.addressPartState(part) == CheckState::Ticked;
}
}  // namespace

QString AddressLineText(const PaletteView &palette)
{
    QString line;
    if (ticked(palette, AddressPart::PostalMark))
        line = QStringLiteral("〒");
    for (int part = AddressPart::PostalCode; part <= AddressPart::Line2; ++part)
        if (ticked(palette, part))
            line += palette.addressPartCaption(part);
    return line;
}

void ComposeAddressLine(PaletteView &palette)
{
    palette.setRowCaption(PaletteRow::Address, AddressLineText(palette));
    // The loop starts after the postal mark, so ticking the mark alone changes the caption but not
    // the selection.
    for (int part = AddressPart::PostalCode; part <= AddressPart::Line2; ++part) {
        if (ticked(palette, part)) {
            palette.selectRow(PaletteRow::Address);
            return;
        }
    }
}

void RefreshAddressLine(PaletteView &palette)
{
    palette.setRowCaption(PaletteRow::Address, AddressLineText(palette));
}

void AdvanceSelection(PaletteView &palette)
{
    const int selected = palette.selectedRow();
    // Age steps to the row after it; None goes back to Katakana.
    if (selected >= PaletteRow::Katakana && selected <= PaletteRow::Age)
        palette.selectRow(selected + 1);
    else if (selected == PaletteRow::None)
        palette.selectRow(PaletteRow::Katakana);
}
