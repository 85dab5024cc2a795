/*
 * Turns requests to the X server into plain values. Each query sends its request, waits for the
 * reply and falls back to zero, false or an empty container when none comes, so a window that has
 * just vanished looks like one with nothing to report. The constructor interns the atoms once, and
 * later calls look them up by enum index. The window manager checks are built on cardinals, which
 * reads the hints kept on the root window.
 */
#include "desktop/linux/x11display.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

struct FreeDeleter {
    void operator()(void *p) const { std::free(p); }
};
template<class T> using Reply = std::unique_ptr<T, FreeDeleter>;

// Replies and errors both come back malloc'ed; an error only means "no".
template<class T, class Cookie, class Fn> Reply<T> reply(xcb_connection_t *c, Cookie cookie, Fn fn)
{
    // The error slot makes the reply function hand an error over to be freed here; the reply is
    // then null, which is what callers test. Freeing a null error is harmless.
    xcb_generic_error_t *error = nullptr;
    Reply<T> r(fn(c, cookie, &error));
    std::free(error);
    return r;
}

// Indexed by X11Display::Atom, so both lists must keep the same order: WmState is 0 and AtSpiBus
// is 11. A missing name would leave a null pointer at the end for strlen to read.
constexpr const char *AtomNames[X11Display::AtomCount] = {
    "WM_STATE",
    "WM_NAME",
    "_NET_WM_NAME",
    "_NET_WM_PID",
    "UTF8_STRING",
    "_NET_SUPPORTED",
    "_NET_SUPPORTING_WM_CHECK",
    "_NET_RESTACK_WINDOW",
    "_NET_ACTIVE_WINDOW",
    "_NET_WM_STATE",
    "_NET_WM_STATE_HIDDEN",
    "AT_SPI_BUS",
};

}  // namespace

X11Display::X11Display(xcb_connection_t *connection, xcb_window_t root) : m_connection(connection), m_root(root)
{
    // All requests go out before the first reply is awaited, so twelve atoms cost about one round
    // trip instead of twelve. An atom whose reply fails keeps its initial 0.
    xcb_intern_atom_cookie_t cookies[AtomCount];
    for (int i = 0; i < AtomCount; ++i)
        cookies[i] = xcb_intern_atom(m_connection, 0, std::strlen(AtomNames[i]), AtomNames[i]);
    for (int i = 0; i < AtomCount; ++i) {
        if (auto r = reply<xcb_intern_atom_reply_t>(m_connection, cookies[i], xcb_intern_atom_reply))
            m_atoms[i] = r->atom;
    }
}

bool X11Display::pointer(ScreenPoint *point, bool *buttonDown) const
{
    auto r = reply<xcb_query_pointer_reply_t>(m_connection, xcb_query_pointer(m_connection, m_root),
                                              xcb_query_pointer_reply);
    if (!r)
        return false;
    *point = {r->root_x, r->root_y};
    // The mask also carries modifier keys, so it is cut down to the five buttons: a held Shift
    // alone must not count as a press.
    if (buttonDown) {
        constexpr std::uint16_t buttons
            = XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3 | XCB_BUTTON_MASK_4 | XCB_BUTTON_MASK_5;
        *buttonDown = (r->mask & buttons) != 0;
    }
    return true;
}

xcb_window_t X11Display::childAt(xcb_window_t parent, ScreenPoint point) const
{
    auto r = reply<xcb_translate_coordinates_reply_t>(
        m_connection, xcb_translate_coordinates(m_connection, m_root, parent, point.x, point.y),
        xcb_translate_coordinates_reply);
    return r ? r->child : 0;
}

std::vector<xcb_window_t> X11Display::children(xcb_window_t window) const
{
    auto r = reply<xcb_query_tree_reply_t>(m_connection, xcb_query_tree(m_connection, window), xcb_query_tree_reply);
    if (!r)
        return {};
    const xcb_window_t *begin = xcb_query_tree_children(r.get());
    return {begin, begin + xcb_query_tree_children_length(r.get())};
}

xcb_window_t X11Display::parent(xcb_window_t window) const
{
    auto r = reply<xcb_query_tree_reply_t>(m_connection, xcb_query_tree(m_connection, window), xcb_query_tree_reply);
    return r ? r->parent : 0;
}

QRect X11Display::screenRect(xcb_window_t window) const
{
    // The geometry's own position is relative to the parent, so only its size is used and the
    // origin is translated to the root. A borderless window at 10,30 in a borderless frame at
    // 100,200 gives 110,230.
    auto geometry
        = reply<xcb_get_geometry_reply_t>(m_connection, xcb_get_geometry(m_connection, window), xcb_get_geometry_reply);
    auto origin = reply<xcb_translate_coordinates_reply_t>(
        m_connection, xcb_translate_coordinates(m_connection, window, m_root, 0, 0), xcb_translate_coordinates_reply);
    if (!geometry || !origin)
        return {};
    return {origin->dst_x, origin->dst_y, geometry->width, geometry->height};
}

bool X11Display::hasProperty(xcb_window_t window, Atom property) const
{
    auto r = reply<xcb_get_property_reply_t>(
        m_connection, xcb_get_property(m_connection, 0, window, m_atoms[property], XCB_GET_PROPERTY_TYPE_ANY, 0, 0),
        xcb_get_property_reply);
    return r && r->type != XCB_NONE;
}

QByteArray X11Display::property(xcb_window_t window, Atom property, xcb_atom_t type) const
{
    // The length counts 32-bit units, so 1 << 16 reads up to 262144 bytes and cuts off the rest. A
    // property of another type than the one asked for comes back without a value and gives an
    // empty array too.
    auto r = reply<xcb_get_property_reply_t>(
        m_connection, xcb_get_property(m_connection, 0, window, m_atoms[property], type, 0, 1 << 16),
        xcb_get_property_reply);
    if (!r || r->type == XCB_NONE)
        return {};
    return QByteArray(static_cast<const char *>(xcb_get_property_value(r.get())),
                      xcb_get_property_value_length(r.get()));
}

std::vector<std::uint32_t> X11Display::cardinals(xcb_window_t window, Atom property) const
{
    auto r = reply<xcb_get_property_reply_t>(
        m_connection,
        xcb_get_property(m_connection, 0, window, m_atoms[property], XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 16),
        xcb_get_property_reply);
    if (!r || r->format != 32)
        return {};
    const auto *begin = static_cast<const std::uint32_t *>(xcb_get_property_value(r.get()));
    return {begin, begin + xcb_get_property_value_length(r.get()) / 4};
}

void X11Display::setTextProperty(xcb_window_t window, Atom property, const QByteArray &utf8) const
{
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, m_atoms[property], m_atoms[Utf8String], 8,
                        utf8.size(), utf8.constData());
    // No reply is awaited here, so without the flush the change could stay in xcb's output buffer.
    xcb_flush(m_connection);
}

bool X11Display::windowManagerRunning() const
{
    return windowManagerCheck() != XCB_NONE;
}

xcb_window_t X11Display::windowManagerCheck() const
{
    // The check window names itself; a stale property from a window manager
    // that has gone points at a window that no longer holds it.
    const auto check = cardinals(m_root, NetSupportingWmCheck);
    if (check.empty())
        return XCB_NONE;
    // If the root names 0x400001, that window must carry 0x400001 as well. A window that is gone
    // gives an empty list.
    const auto self = cardinals(check.front(), NetSupportingWmCheck);
    return !self.empty() && self.front() == check.front() ? check.front() : XCB_NONE;
}

bool X11Display::supported(Atom hint) const
{
    for (std::uint32_t a : cardinals(m_root, NetSupported)) {
        if (a == m_atoms[hint])
            return true;
    }
    return false;
}

xcb_window_t X11Display::inputFocus() const
{
    auto r = reply<xcb_get_input_focus_reply_t>(m_connection, xcb_get_input_focus(m_connection),
                                                xcb_get_input_focus_reply);
    // Besides a window id this can be 0 for no focus or 1 for focus that follows the pointer.
    return r ? r->focus : XCB_NONE;
}

xcb_window_t X11Display::activeWindow() const
{
    const auto active = cardinals(m_root, NetActiveWindow);
    return active.empty() ? XCB_NONE : active.front();
}

bool X11Display::contains(xcb_window_t ancestor, xcb_window_t descendant) const
{
    // Climbs one parent per round trip, at most 64 levels. The root ends the climb before it is
    // compared, so it never counts as an ancestor; a failed lookup gives 0 and ends it too.
    for (int depth = 0; descendant != XCB_NONE && descendant != m_root && depth < 64; ++depth) {
        if (descendant == ancestor)
            return true;
        descendant = parent(descendant);
    }
    return false;
}
