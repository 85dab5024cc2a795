#include "desktop/null/nullplatformwindows.h"
#include "desktop/linux/waylandsession.h"
#include "desktop/linux/x11platformwindows.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

// Wayland, and Qt's offscreen and minimal platforms, do nothing here (under
// Wayland the row's text travels as a system drag and drop instead).

namespace {

std::unique_ptr<PlatformWindows> createForPlatform()
{
    if (qGuiApp && QGuiApplication::platformName() == QLatin1String("xcb")) {
        if (auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
            if (xcb_connection_t *connection = x11->connection()) {
                const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
                if (screen)
                    return std::make_unique<X11PlatformWindows>(connection, screen->root);
            }
        }
    }
    return std::make_unique<NullPlatformWindows>();
}

}  // namespace

std::unique_ptr<PlatformWindows> CreatePlatformWindows()
{
    auto windows = createForPlatform();
    if (qGuiApp)
        windows->setSystemDragCarriesDrop(
            IsWaylandSession(QGuiApplication::platformName(), !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")));
    return windows;
}
