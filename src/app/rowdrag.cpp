/*
 * Turns a press on a palette row into a clipboard copy and a release outside the palette into a
 * write to another window. RowPressed copies first, so the clipboard is filled whatever the drag
 * does next; RowReleased then decides between staying and dropping. Both share the armed row and
 * its form: ArmNextDrag sets them for one drag of that row, and they are cleared when it ends.
 */
#include "app/rowdrag.h"

#include "core/desktopservices.h"
#include "core/fieldform.h"
#include "core/formchoices.h"
#include "palette/palettelayout.h"
#include "palette/paletteview.h"

#include <utility>

bool RowDrag::isInsidePalette(float rowLeft, float rowTop, float x, float y, float outerWidth, float outerHeight)
{
    // With a row at top 300, y = -800 gives -500, still inside, while y = -1000 gives -700,
    // outside; the bounds themselves count as inside.
    const float vertical = rowTop + y;
    const float horizontal = rowLeft + x;
    return vertical >= -600.0f && vertical <= outerHeight && horizontal >= 0.0f && horizontal <= outerWidth;
}

QString RowDrag::textInForm(int index, const TextForm &form) const
{
    const QString caption = m_palette.rowCaption(index);
    return ApplyTextForm(caption, form).value_or(caption);
}

QString RowDrag::pressedText(int index) const
{
    return index == m_armedRow ? textInForm(index, m_armedForm) : m_palette.rowCaption(index);
}

void RowDrag::RowPressed(int index)
{
    m_desktop.SetClipboardText(pressedText(index));
    m_palette.selectRow(index);
    m_desktop.SetDragPointer(m_palette.dragIcon());
    // Where no program may reach another's field, the row's text travels as
    // a system drag and drop, which takes the release: the press ends here.
    if (m_desktop.SystemDragCarriesDrop()) {
        // Returns when the drop is over, so the pointer is restored and the row disarmed only
        // after this.
        m_palette.dragRowText(index, pressedText(index));
        m_desktop.RestorePointer();
        if (index == m_armedRow)
            Disarm();
    }
}

void RowDrag::RowCopied(int index)
{
    m_desktop.SetClipboardText(m_palette.rowCaption(index));
    m_palette.selectRow(index);
}

void RowDrag::CopyForm(int index, const TextForm &form)
{
    m_desktop.SetClipboardText(textInForm(index, form));
    m_palette.selectRow(index);
}

void RowDrag::ArmNextDrag(int index, const TextForm &form)
{
    // One row is armed at a time: the former one loses its badge.
    if (m_armedRow >= 0 && m_armedRow != index)
        m_palette.showArmedForm(m_armedRow, {});
    m_armedRow = index;
    m_armedForm = form;
    m_palette.showArmedForm(index, TextFormName(form, m_palette.rowCaption(index)));
}

void RowDrag::Disarm()
{
    if (m_armedRow < 0)
        return;
    // Cleared before the view is told, since TALVEX::showArmedForm reads armedRow to switch Esc
    // off.
    const int row = std::exchange(m_armedRow, -1);
    m_armedForm = {};
    m_palette.showArmedForm(row, {});
}

void RowDrag::RowReleased(int index, float x, float y)
{
    m_desktop.RestorePointer();
    const bool armed = index == m_armedRow;
    // Copied before Disarm resets it.
    const TextForm armedForm = m_armedForm;
    if (armed)
        Disarm();  // the drag it was armed for is over, wherever it ended
    const auto &row = PaletteLayout::rows.at(index);
    const QSizeF outer = m_palette.outerSizeTwips();
    if (isInsidePalette(float(row.left), float(row.top), x, y, float(outer.width()), float(outer.height())))
        return;
    const ScreenPoint point = m_desktop.GetPointerPosition();
    const WindowHandle target = m_desktop.WindowAtPoint(point);
    const QString caption = m_palette.rowCaption(index);
    TextForm form = armedForm;
    if (!armed && m_choosesByField)
        form = ChooseFormForField(m_desktop.ForeignFieldDescription(target), caption);
    const QString text = textInForm(index, form);
    m_desktop.SetForeignWindowText(target, text);
    // The note appears only for a changed text; an unchanged one was written just as the row shows
    // it.
    if (text != caption)
        m_palette.showDropNote(index, QStringLiteral("%1で書き込みました：%2").arg(TextFormName(form, caption), text));
}
