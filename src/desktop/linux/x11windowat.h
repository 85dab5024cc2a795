#pragma once

#include "desktop/linux/x11display.h"

// What lies under a screen point, as the X server stacks it.
struct X11WindowAt {
    xcb_window_t topLevel = XCB_NONE;   // the root's child: a frame, or the window itself without a manager
    xcb_window_t client = XCB_NONE;     // the program's own top-level window inside that frame
    xcb_window_t innermost = XCB_NONE;  // the deepest window holding the point
    bool insideClient = false;          // false over the window manager's frame
    std::int64_t pid = 0;               // the client's owner, 0 when it does not say
    QRect clientRect;                   // in screen coordinates
};

X11WindowAt FindWindowAt(const X11Display &display, ScreenPoint point);
