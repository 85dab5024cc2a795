#pragma once

#include "desktop/linux/x11display.h"

// Puts a top-level window above the others without giving it the focus and
// without keeping it on top: through the window manager where one runs (as a
// pager asks, which managers grant without activating), directly otherwise.
class X11Raiser {
public:
    void raiseWithoutActivating(const X11Display &display, xcb_window_t client);

private:
    bool managerRestacks(const X11Display &display, xcb_window_t manager);

    // What the manager with this check window said of restacking: its list
    // of hints is long, and the timer raises every tick on a hot corner.
    xcb_window_t m_manager = XCB_NONE;
    bool m_restacks = false;
};
