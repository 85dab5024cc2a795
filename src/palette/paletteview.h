#pragma once

#include "core/checkstate.h"

#include <QImage>
#include <QSizeF>
#include <QString>

// The palette's 18 selectable rows, by index.
namespace PaletteRow {
constexpr int Katakana = 0;
constexpr int Hiragana = 1;
constexpr int Name = 2;
constexpr int Male = 3;
constexpr int Female = 4;
constexpr int Age = 5;
constexpr int None = 6;
constexpr int Address = 7;
constexpr int Phone = 8;
constexpr int Fax = 9;
constexpr int Email = 10;
constexpr int Url = 11;
constexpr int Other1 = 12;
constexpr int Count = 18;
}  // namespace PaletteRow

// The six address check boxes, by index.
namespace AddressPart {
constexpr int PostalCode = 0;
constexpr int Prefecture = 1;
constexpr int City = 2;
constexpr int Line1 = 3;
constexpr int Line2 = 4;
constexpr int PostalMark = 5;
constexpr int Count = 6;
}  // namespace AddressPart

// The palette as the logic sees it: captions, selection and address-part
// states by index, so that the routines run without widgets.
class PaletteView {
public:
    virtual ~PaletteView() = default;

    virtual QString rowCaption(int row) const = 0;
    virtual void setRowCaption(int row, const QString &caption) = 0;
    // The selected row, or -1.
    virtual int selectedRow() const = 0;
    // Turns the row on, which turns every other row off.
    virtual void selectRow(int row) = 0;

    virtual QString addressPartCaption(int part) const = 0;
    virtual void setAddressPartCaption(int part, const QString &caption) = 0;
    virtual int addressPartState(int part) const = 0;
    virtual void setAddressPartState(int part, int state) = 0;

    // The window's outer size (frame included), in twips.
    virtual QSizeF outerSizeTwips() const = 0;
    // The icon Picture1 holds: the drag pointer.
    virtual QImage dragIcon() const = 0;
    // Hands text, the row's in the form its drag writes, to the window
    // system's own drag and drop, with the drag icon; returns when the drop
    // is over.
    virtual void dragRowText(int row, const QString &text) = 0;

    // Shows on the row which form its next drag writes; empty: none.
    virtual void showArmedForm(int row, const QString &formName) = 0;
    // Says briefly, by the row, what a drop wrote where it was not the
    // row's text as stored.
    virtual void showDropNote(int row, const QString &note) = 0;
};
