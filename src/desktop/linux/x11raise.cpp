#include "desktop/linux/x11raise.h"

#include <algorithm>

bool X11Raiser::managerRestacks(const X11Display &display, xcb_window_t manager)
{
    if (manager != m_manager) {
        const auto hints = display.cardinals(display.root(), X11Display::NetSupported);
        m_restacks = std::find(hints.begin(), hints.end(), display.atom(X11Display::NetRestackWindow)) != hints.end();
        // A manager still starting may not have listed its hints yet.
        m_manager = hints.empty() ? XCB_NONE : manager;
    }
    return m_restacks;
}

void X11Raiser::raiseWithoutActivating(const X11Display &display, xcb_window_t client)
{
    xcb_connection_t *c = display.connection();
    const xcb_window_t manager = display.windowManagerCheck();
    if (manager != XCB_NONE && managerRestacks(display, manager)) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = client;
        event.type = display.atom(X11Display::NetRestackWindow);
        event.data.data32[0] = 2;  // source: a pager, i.e. on the user's behalf
        event.data.data32[1] = XCB_NONE;  // no sibling: above every window
        event.data.data32[2] = XCB_STACK_MODE_ABOVE;
        xcb_send_event(c, 0, display.root(),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&event));
    } else {
        // Without a manager the window is the root's child and restacks at
        // once; a manager without the hint gets it as a configure request.
        const std::uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(c, client, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    }
    xcb_flush(c);
}
