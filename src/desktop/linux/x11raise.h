#pragma once

#include "x11display.h"

// Puts a top-level window above the others without giving it the focus and
// without keeping it on top: through the window manager where one runs (as a
// pager asks, which managers grant without activating), directly otherwise.
void RaiseWindowWithoutActivating(const X11Display &display, xcb_window_t client);
