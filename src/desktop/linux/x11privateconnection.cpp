/*
 * Connects to the default display and looks up the root window of its default screen; if either
 * step fails the root stays XCB_NONE, which isOpen() reports as closed.
 */
#include "desktop/linux/x11privateconnection.h"

#include <cstdlib>

X11PrivateConnection::X11PrivateConnection()
{
    int screenNumber = 0;
    m_connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(m_connection))
        return;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (screens.rem)
        m_root = screens.data->root;
}

X11PrivateConnection::~X11PrivateConnection()
{
    // xcb_connect never returns null, and a connection in error must be released this way too.
    xcb_disconnect(m_connection);
}

void X11PrivateConnection::discardQueuedEvents() const
{
    while (xcb_generic_event_t *event = xcb_poll_for_queued_event(m_connection))
        std::free(event);
}
