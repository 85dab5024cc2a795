#pragma once

#include <QStringView>

// A Wayland session: Qt's own Wayland platform, or X11 through XWayland,
// which sees only X programs. There no program may read the pointer outside
// its own windows or reach another program's field.
inline bool IsWaylandSession(QStringView platformName, bool waylandDisplaySet)
{
    return platformName.startsWith(u"wayland") || (platformName == u"xcb" && waylandDisplaySet);
}
