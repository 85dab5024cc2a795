#pragma once

#include "desktop/linux/atspiclient.h"
#include "desktop/linux/droproute.h"
#include "desktop/platformwindows.h"
#include "desktop/linux/x11display.h"
#include "desktop/linux/x11pointermotion.h"
#include "desktop/linux/x11privateconnection.h"
#include "desktop/linux/x11raise.h"
#include "desktop/linux/x11windowat.h"
#include "desktop/linux/xtestfill.h"

#include <optional>

// What windowAt found under a point on an X11 desktop, read back when the
// text is sent.
class X11Target final : public WindowTarget {
public:
    ScreenPoint point;
    X11WindowAt at;
    bool ownProcess = false;
    AtSpiHit hit;

    DropFacts facts() const;
};

// Other programs' windows on an X11 desktop: the X server for windows,
// pointer and stacking, the accessibility bus for fields, XTest for the
// programs the bus cannot reach.
class X11PlatformWindows final : public PlatformWindows {
public:
    X11PlatformWindows(xcb_connection_t *connection, xcb_window_t root);

    bool pointerPosition(ScreenPoint *point) override;
    WindowHandle windowAt(ScreenPoint point) override;
    void setWindowText(const WindowHandle &window, const QString &text) override;
    FieldDescription fieldDescription(const WindowHandle &window) override;
    void raiseWithoutActivating(QWidget *window) override;
    bool watchPointerMotion(std::function<void()> moved) override;

private:
    void setOwnWindowText(const X11Target &target, const QString &text);
    void pasteByKeys(const X11Target &target, const QString &text);
    X11Display &quiet();

    X11Display m_display;
    AtSpiClient m_atspi;
    XTestFill m_keys;
    // The timer's requests, every tick: on a connection nobody listens to,
    // opened at the first tick so that start-up does not wait for it.
    std::optional<X11PrivateConnection> m_private;
    std::optional<X11Display> m_quiet;
    X11Raiser m_raiser;
    std::unique_ptr<X11PointerMotion> m_motion;
};
