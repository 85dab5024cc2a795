#pragma once

#include <xcb/xcb.h>

// A connection to the X server of the program's own, for the requests the
// palette's timer makes every tick (the pointer, raising). Nothing listens
// on it between requests, so a reply wakes only the thread that asked; on
// Qt's connection every reply also wakes Qt's event reader thread.
class X11PrivateConnection {
public:
    X11PrivateConnection();
    ~X11PrivateConnection();
    X11PrivateConnection(const X11PrivateConnection &) = delete;
    X11PrivateConnection &operator=(const X11PrivateConnection &) = delete;

    bool isOpen() const { return m_root != XCB_NONE; }
    xcb_connection_t *connection() const { return m_connection; }
    xcb_window_t root() const { return m_root; }
    // Throws away what has come in without being asked for: the keymap
    // notices every client gets, the errors of requests that want no reply.
    // Nobody reads them here, so unless dropped they would pile up for ever.
    // Reads only what xcb has already taken off the socket.
    void discardQueuedEvents() const;

private:
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = XCB_NONE;
};
