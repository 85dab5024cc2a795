#include "app/hotcorner.h"

#include "core/personaldetails.h"
#include "palette/paletteview.h"

bool HotCornerHit(ScreenPoint p, QSizeF screenTwips, QPointF tpp, const HotCorners &corners)
{
    const double lastColumn = screenTwips.width() / tpp.x() - 1;
    const double lastRow = screenTwips.height() / tpp.y() - 1;
    const double x = p.x;
    const double y = p.y;
    // A corner is on only where its box was ticked; a greyed box's flag (2)
    // leaves it off.
    auto on = [](int flag) { return flag == CheckState::Ticked; };
    if (on(corners.topLeft) && x == 0 && y == 0)
        return true;
    if (on(corners.bottomLeft) && x == 0 && y == lastRow)
        return true;
    if (on(corners.topRight) && x == lastColumn && y == 0)
        return true;
    return on(corners.bottomRight) && x == lastColumn && y == lastRow;
}
