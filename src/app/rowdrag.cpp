#include "app/rowdrag.h"

#include "desktop/desktopservices.h"
#include "palette/palettelayout.h"
#include "palette/paletteview.h"

bool RowDrag::isInsidePalette(float rowLeft, float rowTop, float x, float y, float outerWidth, float outerHeight)
{
    const float vertical = rowTop + y;
    const float horizontal = rowLeft + x;
    return vertical >= -600.0f && vertical <= outerHeight && horizontal >= 0.0f && horizontal <= outerWidth;
}

void RowDrag::RowPressed(int index)
{
    RowCopied(index);
    m_desktop.SetDragPointer(m_palette.dragIcon());
    // Where no program may reach another's field, the row's text travels as
    // a system drag and drop, which takes the release: the press ends here.
    if (m_desktop.SystemDragCarriesDrop()) {
        m_palette.dragRowText(index);
        m_desktop.RestorePointer();
    }
}

void RowDrag::RowCopied(int index)
{
    m_desktop.SetClipboardText(m_palette.rowCaption(index));
    m_palette.selectRow(index);
}

void RowDrag::RowReleased(int index, float x, float y)
{
    m_desktop.RestorePointer();
    const auto &row = PaletteLayout::rows.at(index);
    const QSizeF outer = m_palette.outerSizeTwips();
    if (isInsidePalette(float(row.left), float(row.top), x, y, float(outer.width()), float(outer.height())))
        return;
    const ScreenPoint point = m_desktop.GetPointerPosition();
    const WindowHandle target = m_desktop.WindowAtPoint(point);
    m_desktop.SetForeignWindowText(target, m_palette.rowCaption(index));
}
