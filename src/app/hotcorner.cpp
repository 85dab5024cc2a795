#include "app/hotcorner.h"

#include "details/personaldetails.h"

bool HotCornerHit(ScreenPoint p, QSizeF screenTwips, QPointF tpp, const HotCorners &corners)
{
    const double lastColumn = screenTwips.width() / tpp.x() - 1;
    const double lastRow = screenTwips.height() / tpp.y() - 1;
    const double x = p.x;
    const double y = p.y;
    if (corners.topLeft == 1 && x == 0 && y == 0)
        return true;
    if (corners.bottomLeft == 1 && x == 0 && y == lastRow)
        return true;
    if (corners.topRight == 1 && x == lastColumn && y == 0)
        return true;
    return corners.bottomRight == 1 && x == lastColumn && y == lastRow;
}
