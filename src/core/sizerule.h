#pragma once

#include <QSizeF>

#include <optional>

// The log window's size rule, in twips of outer window size: the window is
// kept at least 7785 wide and 3200 high and the list follows its size.
namespace LogSizeRule {

constexpr double MinimumWidth = 7785;
constexpr double MinimumHeight = 3200;
constexpr double ListWidthMargin = 330;
constexpr double ListHeightMargin = 1500;

struct Outcome {
    QSizeF window;  // the outer size to keep (changed where it was too small)
    QSizeF list;
    bool windowChanged = false;
};

// Nothing while the window is minimized.
std::optional<Outcome> Apply(QSizeF outer, bool minimized);

}  // namespace LogSizeRule
