#include "desktop/sessionbusconnect.h"

#include <QDBusConnection>

#include <system_error>

// Qt keeps the session bus's connection for the whole process, whichever
// thread asked first; later askers are given the same one.
SessionBusConnect::SessionBusConnect()
{
    try {
        m_thread = std::thread([] { QDBusConnection::sessionBus(); });
    } catch (const std::system_error &) {
        // No thread to spare: the bridge connects itself, as before.
    }
}

SessionBusConnect::~SessionBusConnect()
{
    if (m_thread.joinable())
        m_thread.join();
}
