#pragma once

#include "desktop/linux/x11windowat.h"

#include <optional>

// Replaces a field's whole text the way the user would by hand: a click at
// the point, Ctrl+A, then Ctrl+V with the clipboard already holding the text
// (or Delete for an empty text). For programs whose fields cannot be set
// through the accessibility bus. The click moves the focus to the target.
class XTestFill {
public:
    explicit XTestFill(const X11Display &display);

    bool available() const;

    // False when the extension is missing, the user has moved on (a button
    // down, the pointer gone from the point) or the target never took the
    // focus; then no key was sent.
    bool replaceText(const X11WindowAt &target, ScreenPoint point, bool emptyText);

private:
    bool focusInTarget(const X11WindowAt &target) const;
    bool waitForFocus(const X11WindowAt &target);
    void key(xcb_keycode_t code, bool press);

    const X11Display &m_display;
    // Asked at the first drop: the question is a round trip to the server.
    mutable std::optional<bool> m_available;
};
