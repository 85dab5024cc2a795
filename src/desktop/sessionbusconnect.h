#pragma once

#include <thread>

// Connects the application to the session bus on a thread of its own while
// the main thread claims the data folder and builds the palette: Qt's
// accessibility bridge asks for that connection at the first text a widget
// shows, and would wait there for the bus's greeting (or, where no bus runs,
// for the attempt to start one). Where there is no session bus (Windows), it
// does nothing.
class SessionBusConnect {
public:
    // Once the application exists: the bus's connection is the application's.
    SessionBusConnect();
    // Waits for the attempt to end; before the application ends, then.
    ~SessionBusConnect();
    SessionBusConnect(const SessionBusConnect &) = delete;
    SessionBusConnect &operator=(const SessionBusConnect &) = delete;

private:
    std::thread m_thread;
};
