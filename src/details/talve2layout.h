#pragma once

#include "core/twips.h"

#include <QColor>

#include <array>

// The details dialog's design: positions and sizes in twips within its
// client area.
namespace Talve2Layout {

constexpr double ClientWidth = 9045;
constexpr double ClientHeight = 5655;
inline QColor background()
{
    return QColor(192, 255, 192);
}
inline QColor hotCornerBackground()
{
    return QColor(192, 192, 192);
}

using Rect = TwipsRect;

constexpr double FieldWidth = 3165;
constexpr double FieldHeight = 435;
constexpr double FieldPointSize = 9.75;
constexpr double LabelWidth = 1065;
constexpr double LabelHeight = 225;
constexpr double LabelPointSize = 12;

struct FieldDesign {
    double labelLeft, labelTop, fieldLeft, fieldTop;
    bool whiteLabel;  // otherwise on the system's window colour
};

inline constexpr std::array<FieldDesign, 19> fields{{
    {105, 210, 1260, 105, true},    {105, 630, 1260, 525, true},     {105, 1050, 1260, 945, true},
    {105, 1470, 1260, 1365, true},  {105, 1890, 1260, 1785, false},  {105, 2310, 1260, 2205, false},
    {105, 2730, 1260, 2625, false}, {105, 3150, 1260, 3045, false},  {105, 3570, 1260, 3465, false},
    {105, 3990, 1260, 3885, false}, {105, 4410, 1260, 4305, false},  {105, 4830, 1260, 4725, false},
    {105, 5250, 1260, 5145, false}, {4620, 210, 5775, 105, false},   {4620, 630, 5775, 525, false},
    {4620, 1050, 5775, 945, false}, {4620, 1470, 5775, 1365, false}, {4620, 1890, 5775, 1785, true},
    {4620, 2310, 5775, 2205, true},
}};

// The hot-corner group, laid out like the screen's corners.
constexpr double HotCornerPointSize = 9.75;
constexpr Rect heading{6825, 3150, 1485, 225};

struct CornerDesign {
    const char16_t *caption;
    Rect rect;
    bool captionLeft;  // caption left of the box
};

// Check1 top-left, Check2 bottom-left, Check3 top-right, Check4 bottom-right.
inline constexpr std::array<CornerDesign, 4> corners{{
    {u"左上", {6825, 3360, 750, 330}, false},
    {u"左下", {6825, 3675, 750, 330}, false},
    {u"右上", {7560, 3360, 750, 330}, true},
    {u"右下", {7560, 3675, 750, 330}, true},
}};

constexpr Rect image1{5145, 3150, 855, 855};
constexpr double ButtonPointSize = 12;
constexpr Rect command1{7035, 4725, 1065, 540};  // Set
constexpr Rect command2{5460, 4725, 1065, 540};  // Cancel

}  // namespace Talve2Layout
