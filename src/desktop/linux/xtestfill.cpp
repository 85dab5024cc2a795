#include "desktop/linux/xtestfill.h"

#include <QDeadlineTimer>
#include <QThread>

#include "desktop/linux/xcbextensions.h"

#include <cstdlib>
#include <memory>

namespace {

// How long the window manager may take to hand the focus to the clicked
// window before we hand it over ourselves.
constexpr int FocusWaitMs = 250;
// How far the pointer may have gone from the drop point and still be taken
// as resting there.
constexpr int StillPixels = 4;

constexpr std::uint32_t KeysymControlL = 0xffe3;
constexpr std::uint32_t KeysymA = 0x61;
constexpr std::uint32_t KeysymV = 0x76;
constexpr std::uint32_t KeysymDelete = 0xffff;

// The evdev keycodes of a US keyboard, for a layout that lacks the keysym.
constexpr xcb_keycode_t FallbackControlL = 37, FallbackA = 38, FallbackV = 55, FallbackDelete = 119;

struct Keycodes {
    xcb_keycode_t control = FallbackControlL, a = FallbackA, v = FallbackV, del = FallbackDelete;
};

Keycodes lookUpKeycodes(xcb_connection_t *c)
{
    Keycodes codes;
    const xcb_setup_t *setup = xcb_get_setup(c);
    const int first = setup->min_keycode;
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_generic_error_t *error = nullptr;
    std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> map(
        xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, first, count), &error), &std::free);
    std::free(error);
    if (!map)
        return codes;
    const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(map.get());
    const int perCode = map->keysyms_per_keycode;
    bool found[4] = {};
    for (int i = 0; i < count; ++i) {
        // The first group's unshifted symbol: the key's plain meaning.
        const xcb_keysym_t sym = syms[i * perCode];
        const auto code = xcb_keycode_t(first + i);
        auto take = [&](std::uint32_t want, xcb_keycode_t &slot, bool &seen) {
            if (sym == want && !seen) {
                slot = code;
                seen = true;
            }
        };
        take(KeysymControlL, codes.control, found[0]);
        take(KeysymA, codes.a, found[1]);
        take(KeysymV, codes.v, found[2]);
        take(KeysymDelete, codes.del, found[3]);
    }
    return codes;
}

}  // namespace

XTestFill::XTestFill(const X11Display &display) : m_display(display) {}

bool XTestFill::available() const
{
    if (!m_available) {
        const XTestLibrary *xtest = XTest();
        const xcb_query_extension_reply_t *ext
            = xtest ? xcb_get_extension_data(m_display.connection(), xtest->id) : nullptr;
        m_available = ext && ext->present;
    }
    return *m_available;
}

bool XTestFill::focusInTarget(const X11WindowAt &target) const
{
    const xcb_window_t focus = m_display.inputFocus();
    // PointerRoot sends the keys to the window under the pointer: the target.
    if (focus == XCB_INPUT_FOCUS_POINTER_ROOT)
        return true;
    return m_display.contains(target.topLevel, focus) || m_display.contains(target.client, focus);
}

bool XTestFill::waitForFocus(const X11WindowAt &target)
{
    if (m_display.windowManagerRunning()) {
        // Browsers take keys only once the manager has made their window the
        // active one, which it says after moving the focus.
        const bool tellsActive = m_display.supported(X11Display::NetActiveWindow);
        const QDeadlineTimer deadline(FocusWaitMs);
        while (!deadline.hasExpired()) {
            if (focusInTarget(target) && (!tellsActive || m_display.activeWindow() == target.client))
                return true;
            QThread::msleep(2);
        }
    }
    // No manager hands out the focus here (or it would not): the click alone
    // leaves the keys with whoever had them, so give the target the focus.
    xcb_connection_t *c = m_display.connection();
    xcb_generic_error_t *error = xcb_request_check(
        c, xcb_set_input_focus_checked(c, XCB_INPUT_FOCUS_POINTER_ROOT, target.client, XCB_CURRENT_TIME));
    const bool ok = error == nullptr;
    std::free(error);
    return ok && focusInTarget(target);
}

void XTestFill::key(xcb_keycode_t code, bool press)
{
    XTest()->fake_input(m_display.connection(), press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code, XCB_CURRENT_TIME,
                        XCB_NONE, 0, 0, 0);
}

bool XTestFill::replaceText(const X11WindowAt &target, ScreenPoint point, bool emptyText)
{
    if (target.client == XCB_NONE || !available())
        return false;
    // A user who has moved on (pressing again, or away from the field) must
    // not have the pointer taken from them or a click land under it.
    ScreenPoint now;
    bool buttonDown = false;
    if (!m_display.pointer(&now, &buttonDown) || buttonDown || std::abs(now.x - point.x) > StillPixels
        || std::abs(now.y - point.y) > StillPixels)
        return false;
    xcb_connection_t *c = m_display.connection();
    const xcb_window_t root = m_display.root();
    XTest()->fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, std::int16_t(point.x), std::int16_t(point.y),
                        0);
    XTest()->fake_input(c, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    XTest()->fake_input(c, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(c);

    if (!waitForFocus(target))
        return false;

    const Keycodes codes = lookUpKeycodes(c);
    key(codes.control, true);
    key(codes.a, true);
    key(codes.a, false);
    if (emptyText) {
        key(codes.control, false);
        key(codes.del, true);
        key(codes.del, false);
    } else {
        key(codes.v, true);
        key(codes.v, false);
        key(codes.control, false);
    }
    xcb_flush(c);
    return true;
}
