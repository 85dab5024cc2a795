#pragma once

#include "core/twips.h"

#include <QColor>

// The help window's design: sizes and positions in twips.
namespace HelpLayout {

constexpr double ClientWidth = 7050;
constexpr double ClientHeight = 4095;
inline QColor background()
{
    return QColor(255, 255, 224);
}
constexpr double FontPoints = 12;

using Box = TwipsRect;
constexpr Box text1{105, 105, 6840, 3270};
constexpr Box command1{2730, 3465, 1590, 540};
constexpr double Command1FontPoints = 9;

}  // namespace HelpLayout
