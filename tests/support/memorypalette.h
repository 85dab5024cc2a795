#pragma once

#include "palette/palettelayout.h"
#include "palette/paletteview.h"

#include <QMap>
#include <QStringList>

#include <array>

// The palette as plain data, starting with its design-time captions, for
// testing the routines that read and write it. Its outer size has a frame of
// 4 px borders, a 20 px caption and a 20 px menu bar at 15 twips per pixel.
class MemoryPalette final : public PaletteView {
public:
    QStringList rows;
    QStringList parts;
    std::array<int, AddressPart::Count> states{};
    int selected = -1;
    QSizeF outer{PaletteLayout::ClientWidth + 8 * 15, PaletteLayout::ClientHeight + 48 * 15};
    int selections = 0;             // how often a row was selected
    QList<int> systemDrags;         // rows handed to a system drag and drop
    QStringList systemDragTexts;    // the texts they carried
    QMap<int, QString> armedForms;  // the form shown on each row armed
    QStringList dropNotes;

    MemoryPalette()
    {
        for (const auto &row : PaletteLayout::rows)
            rows << QString::fromUtf16(row.caption);
        for (const auto &part : PaletteLayout::addressParts)
            parts << QString::fromUtf16(part.caption);
    }

    QString rowCaption(int row) const override { return rows.at(row); }
    void setRowCaption(int row, const QString &caption) override { rows[row] = caption; }
    int selectedRow() const override { return selected; }
    void selectRow(int row) override
    {
        selected = row;
        ++selections;
    }
    QString addressPartCaption(int part) const override { return parts.at(part); }
    void setAddressPartCaption(int part, const QString &caption) override { parts[part] = caption; }
    int addressPartState(int part) const override { return states.at(part); }
    void setAddressPartState(int part, int state) override { states.at(part) = state; }
    QSizeF outerSizeTwips() const override { return outer; }
    QImage dragIcon() const override { return QImage(32, 32, QImage::Format_ARGB32); }
    void dragRowText(int row, const QString &text) override
    {
        systemDrags << row;
        systemDragTexts << text;
    }
    void showArmedForm(int row, const QString &formName) override
    {
        if (formName.isEmpty())
            armedForms.remove(row);
        else
            armedForms[row] = formName;
    }
    void showDropNote(int row, const QString &note) override
    {
        dropNotes << QStringLiteral("%1: %2").arg(row).arg(note);
    }
};
