#include "addressline.h"

#include "paletteview.h"

void ComposeAddressLine(PaletteView &palette)
{
    QString line;
    if (palette.addressPartState(AddressPart::PostalMark) == CheckState::Ticked)
        line = QStringLiteral("〒");
    palette.setRowCaption(PaletteRow::Address, line);
    for (int part = AddressPart::PostalCode; part <= AddressPart::Line2; ++part) {
        if (palette.addressPartState(part) != CheckState::Ticked)
            continue;
        line += palette.addressPartCaption(part);
        palette.setRowCaption(PaletteRow::Address, line);
        palette.selectRow(PaletteRow::Address);
    }
}

void AdvanceSelection(PaletteView &palette)
{
    const int selected = palette.selectedRow();
    if (selected >= PaletteRow::Katakana && selected <= PaletteRow::Age)
        palette.selectRow(selected + 1);
    else if (selected == PaletteRow::None)
        palette.selectRow(PaletteRow::Katakana);
}
