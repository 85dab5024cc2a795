#pragma once

#include "core/twips.h"

#include <QColor>

#include <array>

// The log window's design, in twips within its client area.
namespace LogLayout {

constexpr double ClientWidth = 7665;
constexpr double ClientHeight = 3825;
constexpr double PointSize = 12;      // ＭＳ ゴシック: window, list, totals
constexpr double SmallPointSize = 9;  // ＭＳ Ｐゴシック: buttons, column headings

inline QColor background()
{
    return QColor(255, 255, 224);
}
inline QColor shapeBorder()
{
    return QColor(255, 128, 0);
}

using Box = TwipsRect;

constexpr Box List1{105, 1050, 7470, 2460};
constexpr Box Shape1{105, 105, 4425, 540};

struct Heading {
    double left, top;
    const char16_t *caption;
};

// Over the totals, each with its value label.
inline constexpr std::array<Heading, 5> totalHeadings{{
    {315, 105, u"総数"},
    {1365, 105, u"勝"},
    {2205, 105, u"負"},
    {2940, 105, u"勝率"},
    {3885, 105, u"まだ"},
}};

struct ValueLabel {
    const char *name;
    double left, top;
};

constexpr double ValueWidth = 750;
constexpr double ValueHeight = 225;
inline constexpr std::array<ValueLabel, 5> values{{
    {"Label9", 105, 420},
    {"Label10", 945, 420},
    {"Label11", 1785, 420},
    {"Label13", 2625, 420},
    {"Label12", 3675, 420},
}};
constexpr ValueLabel percentSign{"Label14", 3465, 420};

// Over the list's columns.
inline constexpr std::array<Heading, 4> columnHeadings{{
    {210, 735, u"応募日"},
    {2100, 735, u"抽選日"},
    {3990, 735, u"勝敗"},
    {5670, 735, u"内容"},
}};

struct ButtonDesign {
    const char *name;
    const char16_t *caption;
    double left, width;
};

constexpr double ButtonTop = 105;
constexpr double ButtonHeight = 435;
inline constexpr std::array<ButtonDesign, 3> buttons{{
    {"Command1", u"追加", 4620, 960},
    {"Command2", u"更新", 5670, 960},
    {"Command3", u"削除", 6720, 855},
}};

// The find bar's height over the designed window, which lies whole below it.
constexpr double FindBarHeight = 450;

// The frame a window has before the window system tells its own: 4 pixels a
// side, as the design's outer width of 7785 assumes.
constexpr int StandardFramePixels = 4;

}  // namespace LogLayout
