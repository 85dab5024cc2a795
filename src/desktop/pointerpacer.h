#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

// Runs a tick that only matters when the pointer moves. Told of each move, it
// ticks at once if it was asleep, then every interval while the pointer keeps
// moving or the tick asks to go on (it returns true), and sleeps when neither.
// Where moves cannot be told, tickForever() makes it a plain interval timer.
class PointerPacer final : public QObject {
public:
    PointerPacer(int intervalMs, std::function<bool()> tick, QObject *parent = nullptr);

    void pointerMoved();
    void tickForever();
    // Moves are told from now on: after tickForever, it sleeps again while
    // the pointer rests.
    void moveTold() { m_forever = false; }
    bool isAsleep() const { return !m_timer.isActive(); }

private:
    void run();
    void timeout();

    std::function<bool()> m_tick;
    QTimer m_timer;
    bool m_moved = false;
    bool m_again = false;
    bool m_forever = false;
};
