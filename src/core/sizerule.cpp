/*
 * Raises width and height to their minimums independently, then derives the list's size.
 */
#include "core/sizerule.h"

namespace LogSizeRule {

std::optional<Outcome> Apply(QSizeF outer, bool minimized)
{
    if (minimized)
        return std::nullopt;
    Outcome outcome{outer, {}, false};
    if (outer.width() < MinimumWidth) {
        outcome.window.setWidth(MinimumWidth);
        outcome.windowChanged = true;
    }
    if (outer.height() < MinimumHeight) {
        outcome.window.setHeight(MinimumHeight);
        outcome.windowChanged = true;
    }
    // Uses the corrected size, not outer: 7000 by 4000 becomes 7785 by 4000, giving a list of 7455
    // by 2500.
    outcome.list = {outcome.window.width() - ListWidthMargin, outcome.window.height() - ListHeightMargin};
    return outcome;
}

}  // namespace LogSizeRule
