#pragma once

#include "core/textforms.h"

#include <QString>

class DesktopServices;
class PaletteView;

// Copy and drop-to-fill: a press on a row copies it and starts a drag; the
// release either stays inside the palette (a plain copy) or drops the row's
// text into the window under the pointer. What is dropped is the row's text
// in the form armed for the drag, else in the form the field asks for
// (while the palette chooses by the field), else as stored.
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

    // Copies the row's text in form, and selects the row: the row menu's copy.
    void CopyForm(int index, const TextForm &form);
    // The row's next drag writes its text in form, until that drag ends or
    // Disarm.
    void ArmNextDrag(int index, const TextForm &form);
    void Disarm();
    // The row armed, or -1.
    int armedRow() const { return m_armedRow; }

    // Whether a drop takes the form the field under the pointer asks for.
    bool choosesByField() const { return m_choosesByField; }
    void setChoosesByField(bool on) { m_choosesByField = on; }

    // Whether a release at (x, y) relative to a row at (rowLeft, rowTop)
    // counts as inside the palette. The point is measured from the client
    // area while the bounds are the outer size, so the band starts 600 twips
    // above the client area and ends below the window by the frame's height.
    static bool isInsidePalette(float rowLeft, float rowTop, float x, float y, float outerWidth, float outerHeight);

private:
    // The row's text in form; as stored where form does not apply.
    QString textInForm(int index, const TextForm &form) const;
    // The row's text for this press: in the armed form, if any.
    QString pressedText(int index) const;

    DesktopServices &m_desktop;
    PaletteView &m_palette;
    int m_armedRow = -1;
    TextForm m_armedForm;
    bool m_choosesByField = true;
};
