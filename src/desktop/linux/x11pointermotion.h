#pragma once

#include "desktop/linux/x11privateconnection.h"

#include <cstdint>
#include <functional>
#include <memory>

class QSocketNotifier;

// Tells when the pointer moves anywhere on the screen, from XInput 2's raw
// motion (and touch) events on the root window, read on a connection of its own when
// they come in, so that a pointer at rest costs no wake-up at all.
class X11PointerMotion {
public:
    explicit X11PointerMotion(std::function<void()> moved);
    ~X11PointerMotion();

    // False when the server has no XInput 2.1 or more: nothing is told then.
    bool isWatching() const { return m_notifier != nullptr; }

private:
    bool select(std::uint32_t events);
    void readEvents();

    X11PrivateConnection m_connection;
    std::function<void()> m_moved;
    std::uint8_t m_opcode = 0;
    std::unique_ptr<QSocketNotifier> m_notifier;
};
