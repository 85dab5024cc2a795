#include "desktop/screenpixels.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace ScreenPixels {

namespace {

int axisFromDevice(int device, int origin, double scale, int length)
{
    // Rounded down, not to the nearest: at 2x the device pixel 1279 is in the
    // independent pixel 639, the last of a 640 wide screen; rounding would
    // give 640, off the screen.
    const int independent = origin + int(std::floor((device - origin) / scale));
    // Inside the screen's device span, never past its last independent pixel.
    const int deviceEnd = origin + int(std::lround(length * scale));
    if (device >= origin && device < deviceEnd)
        return std::min(independent, origin + length - 1);
    return independent;
}

int axisToDevice(int independent, int origin, double scale)
{
    return origin + int(std::floor((independent - origin + 0.5) * scale));
}

QScreen *screenOf(const QPoint &point, bool device)
{
    for (QScreen *screen : QGuiApplication::screens()) {
        QRect area = screen->geometry();
        if (device)
            area.setSize(area.size() * screen->devicePixelRatio());
        if (area.contains(point))
            return screen;
    }
    return QGuiApplication::primaryScreen();
}

}  // namespace

QPoint fromDevice(QPoint device, QPoint origin, double scale, QSize size)
{
    return {axisFromDevice(device.x(), origin.x(), scale, size.width()),
            axisFromDevice(device.y(), origin.y(), scale, size.height())};
}

QPoint toDevice(QPoint independent, QPoint origin, double scale)
{
    return {axisToDevice(independent.x(), origin.x(), scale), axisToDevice(independent.y(), origin.y(), scale)};
}

QPoint fromDevice(QPoint device)
{
    const QScreen *screen = screenOf(device, true);
    if (!screen)
        return device;
    const QRect area = screen->geometry();
    return fromDevice(device, area.topLeft(), screen->devicePixelRatio(), area.size());
}

QPoint toDevice(QPoint independent)
{
    const QScreen *screen = screenOf(independent, false);
    if (!screen)
        return independent;
    return toDevice(independent, screen->geometry().topLeft(), screen->devicePixelRatio());
}

}  // namespace ScreenPixels
