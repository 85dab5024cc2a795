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

void X11Raiser::sendToManager(const X11Display &display, xcb_window_t client, X11Display::Atom type,
                              std::array<std::uint32_t, 3> data)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = client;
    event.type = display.atom(type);
    std::copy(data.begin(), data.end(), event.data.data32);
    xcb_send_event(display.connection(), 0, display.root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
}

void X11Raiser::raiseWithoutActivating(const X11Display &display, xcb_window_t client)
{
    m_restoreAsked = XCB_NONE;
    xcb_connection_t *c = display.connection();
    const xcb_window_t manager = display.windowManagerCheck();
    if (manager != XCB_NONE && managerRestacks(display, manager)) {
        // Source 2: a pager, i.e. on the user's behalf; no sibling: above
        // every window.
        sendToManager(display, client, X11Display::NetRestackWindow, {2, XCB_NONE, XCB_STACK_MODE_ABOVE});
    } else {
        // Without a manager the window is the root's child and restacks at
        // once; a manager without the hint gets it as a configure request.
        const std::uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(c, client, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    }
    xcb_flush(c);
}

void X11Raiser::restoreWithoutActivating(const X11Display &display, xcb_window_t client)
{
    const bool askedBefore = m_restoreAsked == client;
    if (display.windowManagerCheck() == XCB_NONE || askedBefore) {
        xcb_map_window(display.connection(), client);
    } else {
        constexpr std::uint32_t Remove = 0;
        constexpr std::uint32_t FromPager = 2;
        sendToManager(display, client, X11Display::NetWmState,
                      {Remove, display.atom(X11Display::NetWmStateHidden), FromPager});
    }
    raiseWithoutActivating(display, client);
    m_restoreAsked = askedBefore ? XCB_NONE : client;
}
