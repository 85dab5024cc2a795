#pragma once

class PaletteView;

// Rebuilds the address row from the ticked address parts: the optional
// postal mark, then code, prefecture, city, line 1 and line 2 run together.
// Each ticked part among those five selects the address row.
void ComposeAddressLine(PaletteView &palette);

// Steps the selection through rows 0-6 (6 wraps to 0); rows 7-17 stay.
void AdvanceSelection(PaletteView &palette);
