/*
 * Calls back when the pointer moves anywhere on the screen, using raw XInput 2 events selected on
 * the root window. The constructor gives up early if a requirement is missing, leaving no notifier
 * and so no callbacks. Otherwise a socket notifier runs readEvents from Qt's event loop, which
 * empties the queue and reports at most one move per run.
 */
#include "desktop/linux/x11pointermotion.h"

#include <QSocketNotifier>

#include "desktop/linux/xcbextensions.h"

#include <cstdlib>

X11PointerMotion::X11PointerMotion(std::function<void()> moved) : m_moved(std::move(moved))
{
    if (!m_connection.isOpen())
        return;
    const XInputLibrary *xi = XInput();
    if (!xi)
        return;
    xcb_connection_t *c = m_connection.connection();
    const xcb_query_extension_reply_t *ext = xcb_get_extension_data(c, xi->id);
    if (!ext || !ext->present)
        return;
    // Raw events reach the root window whatever grabs are active only for
    // clients that announce 2.1 or later.
    xcb_input_xi_query_version_reply_t *version = xi->xi_query_version_reply(c, xi->xi_query_version(c, 2, 2), nullptr);
    // Versions 2.1, 2.2 and 3.0 pass; 2.0 or a missing reply does not.
    const bool recent
        = version && (version->major_version > 2 || (version->major_version == 2 && version->minor_version >= 1));
    std::free(version);
    if (!recent)
        return;

    // A touch screen moves the pointer without raw motion: its raw touches
    // count too where the server has them (XInput 2.2).
    constexpr std::uint32_t motion = XCB_INPUT_XI_EVENT_MASK_RAW_MOTION;
    constexpr std::uint32_t touch = XCB_INPUT_XI_EVENT_MASK_RAW_TOUCH_BEGIN | XCB_INPUT_XI_EVENT_MASK_RAW_TOUCH_UPDATE;
    // A server without touch support refuses the whole mask, so motion is then asked for alone.
    if (!select(motion | touch) && !select(motion))
        return;
    m_opcode = ext->major_opcode;
    m_notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(c), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { readEvents(); });
}

X11PointerMotion::~X11PointerMotion() = default;

bool X11PointerMotion::select(std::uint32_t events)
{
    // The request expects the mask bits directly behind the head; the 1 is their length in 32-bit
    // words.
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t bits;
    } mask{{XCB_INPUT_DEVICE_ALL, 1}, events};
    xcb_connection_t *c = m_connection.connection();
    xcb_void_cookie_t selected = XInput()->xi_select_events_checked(c, m_connection.root(), 1, &mask.head);
    xcb_generic_error_t *error = xcb_request_check(c, selected);
    std::free(error);
    return error == nullptr;
}

void X11PointerMotion::readEvents()
{
    bool moved = false;
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection.connection())) {
        // The top bit only marks events that a client sent, so it is masked off before comparing.
        if ((event->response_type & 0x7f) == XCB_GE_GENERIC) {
            const auto *generic = reinterpret_cast<const xcb_ge_generic_event_t *>(event);
            // Other extensions use generic events too, so the opcode must match before the event
            // type means anything.
            moved |= generic->extension == m_opcode
                && (generic->event_type == XCB_INPUT_RAW_MOTION || generic->event_type == XCB_INPUT_RAW_TOUCH_BEGIN
                    || generic->event_type == XCB_INPUT_RAW_TOUCH_UPDATE);
        }
        std::free(event);
    }
    // A broken connection's socket can stay readable, and the notifier would then fire without
    // end.
    if (xcb_connection_has_error(m_connection.connection()))
        m_notifier->setEnabled(false);  // the server is gone: nothing more will come
    if (moved)
        m_moved();
}
