#pragma once

#include "desktop/linux/x11display.h"

#include <array>
#include <cstdint>

// Puts a top-level window above the others without giving it the focus and
// without keeping it on top: through the window manager where one runs (as a
// pager asks, which managers grant without activating), directly otherwise.
class X11Raiser {
public:
    void raiseWithoutActivating(const X11Display &display, xcb_window_t client);

    // Brings a minimized (iconic) window back and raises it, without giving
    // it the focus: the manager is asked, as a pager asks, to take its hidden
    // state away. Where that left it minimized (a manager that ignores such
    // requests), the next call maps it again as ICCCM restores a window,
    // which every manager honours, though some give it the focus then.
    void restoreWithoutActivating(const X11Display &display, xcb_window_t client);

private:
    bool managerRestacks(const X11Display &display, xcb_window_t manager);
    void sendToManager(const X11Display &display, xcb_window_t client, X11Display::Atom type,
                       std::array<std::uint32_t, 3> data);

    // The window whose hidden state was last asked away, until it is raised
    // as a shown window.
    xcb_window_t m_restoreAsked = XCB_NONE;

    // What the manager with this check window said of restacking: its list
    // of hints is long, and the timer raises every tick on a hot corner.
    xcb_window_t m_manager = XCB_NONE;
    bool m_restacks = false;
};
