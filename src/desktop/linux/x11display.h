#pragma once

#include "core/desktopservices.h"

#include <QByteArray>
#include <QRect>

#include <xcb/xcb.h>

#include <vector>

// The X server as this program reaches it: Qt's own connection, the root
// window and the atoms the platform layer uses. Every request goes to the
// X server only, never to another program, so none of them can hang on a
// stopped one.
class X11Display {
public:
    enum Atom {
        WmState,
        WmName,
        NetWmName,
        NetWmPid,
        Utf8String,
        NetSupported,
        NetSupportingWmCheck,
        NetRestackWindow,
        NetActiveWindow,
        NetWmState,
        NetWmStateHidden,
        AtSpiBus,
        AtomCount
    };

    X11Display(xcb_connection_t *connection, xcb_window_t root);

    xcb_connection_t *connection() const { return m_connection; }
    xcb_window_t root() const { return m_root; }
    xcb_atom_t atom(Atom which) const { return m_atoms[which]; }

    // The pointer's position, and optionally whether a mouse button is down.
    bool pointer(ScreenPoint *point, bool *buttonDown = nullptr) const;
    // The child of parent that holds the screen point, or 0.
    xcb_window_t childAt(xcb_window_t parent, ScreenPoint point) const;
    std::vector<xcb_window_t> children(xcb_window_t window) const;
    xcb_window_t parent(xcb_window_t window) const;
    // The window's rectangle in screen coordinates (empty if it is gone).
    QRect screenRect(xcb_window_t window) const;
    bool hasProperty(xcb_window_t window, Atom property) const;
    QByteArray property(xcb_window_t window, Atom property, xcb_atom_t type) const;
    std::vector<std::uint32_t> cardinals(xcb_window_t window, Atom property) const;
    void setTextProperty(xcb_window_t window, Atom property, const QByteArray &utf8) const;

    // Whether an EWMH window manager runs, and which of its hints it supports.
    bool windowManagerRunning() const;
    // The running manager's check window, or 0: a manager that starts has a
    // new one.
    xcb_window_t windowManagerCheck() const;
    bool supported(Atom hint) const;

    xcb_window_t inputFocus() const;
    // The window the manager says is active, or 0.
    xcb_window_t activeWindow() const;
    // Whether window is ancestor or the same as descendant.
    bool contains(xcb_window_t ancestor, xcb_window_t descendant) const;

private:
    xcb_connection_t *m_connection;
    xcb_window_t m_root;
    xcb_atom_t m_atoms[AtomCount] = {};
};
