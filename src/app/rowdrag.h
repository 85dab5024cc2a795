#pragma once

class DesktopServices;
class PaletteView;

// Copy and drop-to-fill: a press on a row copies it and starts a drag; the
// release either stays inside the palette (a plain copy) or drops the row's
// text into the window under the pointer.
class RowDrag {
public:
    RowDrag(DesktopServices &desktop, PaletteView &palette) : m_desktop(desktop), m_palette(palette) {}

    // Copies the row, selects it and shows the drag pointer; where the window
    // system carries the drop itself, hands the row to its drag and drop.
    void RowPressed(int index);
    // The copy a press makes, without the drag: the keyboard's, on a row
    // with the focus.
    void RowCopied(int index);
    // x and y in twips, relative to the pressed row's top-left corner.
    void RowReleased(int index, float x, float y);

    // Whether a release at (x, y) relative to a row at (rowLeft, rowTop)
    // counts as inside the palette. The point is measured from the client
    // area while the bounds are the outer size, so the band starts 600 twips
    // above the client area and ends below the window by the frame's height.
    static bool isInsidePalette(float rowLeft, float rowTop, float x, float y, float outerWidth, float outerHeight);

private:
    DesktopServices &m_desktop;
    PaletteView &m_palette;
};
