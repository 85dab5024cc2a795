#pragma once

#include <QString>

class PaletteView;

// The address line of the ticked parts: the optional postal mark, then code,
// prefecture, city, line 1 and line 2 run together. Greyed counts as clear.
QString AddressLineText(const PaletteView &palette);

// Rebuilds the address row from the ticked parts; any ticked part but the
// mark selects the address row.
void ComposeAddressLine(PaletteView &palette);

// Shows the current address parts on the address row, leaving the
// selection alone (after the details change).
void RefreshAddressLine(PaletteView &palette);

// Steps the selection through rows 0-6 (6 wraps to 0); rows 7-17 stay.
void AdvanceSelection(PaletteView &palette);
