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

    // Some moves are never told (a program warping the pointer makes no
    // motion events): while asleep, it asks moved every intervalMs whether
    // the pointer moved since moved was last asked, and a yes wakes it as a
    // told move does. It asks after every tick too, so that a move between
    // the last tick and falling asleep is not taken for where it rests.
    void checkWhileAsleep(int intervalMs, std::function<bool()> moved);

private:
    void run();
    void timeout();
    void fallAsleep();

    std::function<bool()> m_tick;
    std::function<bool()> m_movedUntold;
    QTimer m_timer;
    QTimer m_check;  // while asleep
    bool m_moved = false;
    bool m_again = false;
    bool m_forever = false;
};
