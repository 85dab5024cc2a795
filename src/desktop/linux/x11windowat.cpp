#include "desktop/linux/x11windowat.h"

#include <deque>

namespace {

// The window inside a frame that holds WM_STATE, the mark a window manager
// puts on the programs' windows it manages; searched breadth first and not
// far, since frames nest the client only a level or two deep.
xcb_window_t clientBelow(const X11Display &display, xcb_window_t frame)
{
    std::deque<std::pair<xcb_window_t, int>> queue{{frame, 0}};
    int visited = 0;
    while (!queue.empty() && visited++ < 256) {
        const auto [window, depth] = queue.front();
        queue.pop_front();
        if (display.hasProperty(window, X11Display::WmState))
            return window;
        if (depth < 3) {
            for (xcb_window_t child : display.children(window))
                queue.emplace_back(child, depth + 1);
        }
    }
    return XCB_NONE;
}

}  // namespace

X11WindowAt FindWindowAt(const X11Display &display, ScreenPoint point)
{
    X11WindowAt at;
    std::vector<xcb_window_t> path;
    xcb_window_t window = display.root();
    for (int depth = 0; depth < 64; ++depth) {
        const xcb_window_t child = display.childAt(window, point);
        if (child == XCB_NONE)
            break;
        path.push_back(child);
        window = child;
    }
    if (path.empty())
        return at;

    at.topLevel = path.front();
    at.innermost = path.back();
    for (xcb_window_t w : path) {
        if (display.hasProperty(w, X11Display::WmState)) {
            at.client = w;
            at.insideClient = true;
            break;
        }
    }
    if (at.client == XCB_NONE) {
        // Over a frame's decoration, or no window manager at all.
        at.client = clientBelow(display, at.topLevel);
        if (at.client == XCB_NONE) {
            at.client = at.topLevel;
            at.insideClient = true;
        }
    }
    const auto pid = display.cardinals(at.client, X11Display::NetWmPid);
    if (!pid.empty())
        at.pid = pid.front();
    at.clientRect = display.screenRect(at.client);
    return at;
}
