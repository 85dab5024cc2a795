/*
 * Holds the palette's measurements and first captions as tables. A place in a table is the index
 * the rest of the program uses: rows and rowDetails follow PaletteRow, addressParts follows
 * AddressPart, so reordering one without the others attaches captions to the wrong data.
 */
#pragma once

#include "core/twips.h"

#include <QColor>
#include <QString>

#include <array>

// The palette's design: positions and sizes in twips within the client area.
namespace PaletteLayout {

constexpr double ClientWidth = 2715;
constexpr double ClientHeight = 6375;
constexpr double WindowTop = 500;
constexpr double RowHeight = 270;

inline QColor background()
{
    return QColor(224, 224, 224);
}

struct RowDesign {
    double left, top, width;
    double pointSize;
    const char16_t *caption;
};

// The wide rows run to 10305 twips, far past the 2715 of the client width, so the window's edge
// cuts them off. Row 7, the address, starts at 1365 and the next row at 3360; the address parts
// lie in that gap.
inline constexpr std::array<RowDesign, 18> rows{{
    {0, 105, 10305, 12, u"ヤマダ　ハナコ"},
    {0, 405, 10305, 12, u"やまだ　はなこ"},
    {0, 705, 10305, 12, u"山田　花子"},
    {0, 1005, 645, 12, u"男"},
    {630, 1005, 645, 12, u"女"},
    {1260, 1005, 645, 12, u"99"},
    {1890, 1005, 1170, 12, u"なし"},
    {0, 1365, 10305, 9.75, u"Option1"},
    {0, 3360, 10305, 12, u"123-456-7890"},
    {0, 3675, 10305, 12, u"123-456-0000"},
    {0, 3975, 10305, 12, u"hanako@example.com"},
    {0, 4275, 10305, 12, u"http://www.example.com/"},
    {0, 4575, 10305, 12, u"会社員"},
    {0, 4875, 10305, 12, u"その他２"},
    {0, 5175, 10305, 12, u"その他３"},
    {0, 5475, 10305, 12, u"その他４"},
    {0, 5775, 10305, 12, u"その他５"},
    {0, 6060, 10305, 12, u"その他６"},
}};

// Which detail each row holds, as a screen reader tells it beside the row's
// text.
inline constexpr std::array<const char16_t *, 18> rowDetails{
    u"フリガナ", u"ふりがな", u"氏名", u"性別",     u"性別",     u"年齢",     u"性別",     u"住所",     u"電話番号",
    u"FAX番号",  u"E-mail",   u"URL",  u"その他１", u"その他２", u"その他３", u"その他４", u"その他５", u"その他６",
};

struct AddressPartDesign {
    double left, top, width, height;
    bool proportional;  // ＭＳ Ｐゴシック rather than ＭＳ ゴシック
    double pointSize;
    const char16_t *caption;
};

// The postal mark is last by index though it stands first on its line: it spans 210 to 960, just
// left of the postal code at 945.
inline constexpr std::array<AddressPartDesign, 6> addressParts{{
    {945, 1575, 9360, 330, false, 12, u"100-0001"},
    {210, 1890, 10095, 330, false, 9, u"東京都"},
    {210, 2205, 10095, 330, true, 9, u"千代田区"},
    {210, 2520, 10095, 330, true, 9, u"千代田１－１"},
    {210, 2835, 10095, 330, false, 9, u"サンプルビル１０１号"},
    {210, 1575, 750, 330, false, 9.75, u"〒"},
}};

struct LineDesign {
    double x1, y1, x2, y2;
};
// Runs down the left edge of the address block; line2 continues from its lower end to the right.
inline constexpr LineDesign line1{0, 1365, 0, 3255};
inline constexpr LineDesign line2{0, 3255, 3045, 3255};

using BoxDesign = TwipsRect;
// Its top, 6510, is below the client height of 6375, so it is out of sight at the design size.
inline constexpr BoxDesign picture1{735, 6510, 540, 540};

constexpr int TimerIntervalMs = 300;

}  // namespace PaletteLayout
