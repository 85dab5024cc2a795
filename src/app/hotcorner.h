#pragma once

#include "core/desktopservices.h"

struct HotCorners;

// Whether the pointer rests on the exact pixel of an enabled screen corner.
// The last column and row come from the screen's size in twips divided by
// twips per pixel, unrounded, and are compared with the pointer for equality.
bool HotCornerHit(ScreenPoint pointer, QSizeF screenTwips, QPointF twipsPerPixel, const HotCorners &corners);
