#pragma once

#include <QPoint>
#include <QSize>

// The platform layers read the pointer and find windows in the screen's
// device pixels; Qt, the twips and everything above them work in
// device-independent pixels. On a scaled desktop (2x, 1.5x) the two differ.
namespace ScreenPixels {

// The device-independent pixel holding a device pixel of a screen with the
// given top-left corner (the same in both systems), scale and size in
// device-independent pixels. The screen's last device pixel lies in its last
// device-independent pixel, so its corners stay corners.
QPoint fromDevice(QPoint device, QPoint origin, double scale, QSize size);
// The device pixel at the middle of a device-independent pixel.
QPoint toDevice(QPoint independent, QPoint origin, double scale);

// The same through the screen under the point (the primary one if none is).
QPoint fromDevice(QPoint device);
QPoint toDevice(QPoint independent);

}  // namespace ScreenPixels
