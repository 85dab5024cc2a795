#pragma once

#include "core/twips.h"

#include <QColor>

#include <array>

// The entry editor's design, in twips within its client area.
namespace EditorLayout {

constexpr double ClientWidth = 5160;
constexpr double ClientHeight = 2835;
constexpr double PointSize = 12;     // ＭＳ ゴシック: labels and options
constexpr double FormPointSize = 9;  // ＭＳ Ｐゴシック: the rest

inline QColor background()
{
    return QColor(255, 224, 192);
}

using Box = TwipsRect;

struct Caption {
    const char16_t *text;
    Box box;
};

inline constexpr std::array<Caption, 3> labels{{
    {u"応募日", {105, 105, 750, 330}},
    {u"抽選日", {2625, 105, 750, 330}},
    {u"内容", {105, 735, 645, 435}},
}};

constexpr Box Text1{945, 105, 1485, 435};
constexpr Box Text2{3465, 105, 1485, 435};
constexpr Box Text3{945, 735, 4005, 855};

// Option1(0) … Option1(2): won, lost, not yet drawn.
inline constexpr std::array<Caption, 3> options{{
    {u"勝", {105, 1680, 645, 330}},
    {u"負", {735, 1680, 645, 330}},
    {u"まだ", {1365, 1680, 855, 330}},
}};

constexpr Caption Command1{u"中止", {1050, 2205, 1275, 435}};  // Cancel
constexpr Caption Command2{u"設定", {2835, 2205, 1275, 435}};  // Set

}  // namespace EditorLayout
