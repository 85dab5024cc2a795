#include "desktop/pointerpacer.h"

PointerPacer::PointerPacer(int intervalMs, std::function<bool()> tick, QObject *parent)
    : QObject(parent), m_tick(std::move(tick))
{
    // Precise: it runs only while the pointer moves, and a corner must answer
    // within one interval of the pointer's arrival.
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, &PointerPacer::timeout);
    // Coarse: the check's wake-ups may fall in with the system's others.
    m_check.setTimerType(Qt::CoarseTimer);
    connect(&m_check, &QTimer::timeout, this, [this] {
        if (m_movedUntold())
            pointerMoved();
    });
}

void PointerPacer::pointerMoved()
{
    m_moved = true;
    if (m_timer.isActive())
        return;
    m_check.stop();
    run();
    m_timer.start();
}

void PointerPacer::checkWhileAsleep(int intervalMs, std::function<bool()> moved)
{
    m_movedUntold = std::move(moved);
    m_check.setInterval(intervalMs);
    if (isAsleep())
        fallAsleep();
}

void PointerPacer::fallAsleep()
{
    m_timer.stop();
    if (!m_movedUntold || m_forever)
        return;
    // Moved since the last tick looked: that tick did not see where it went.
    if (m_movedUntold()) {
        pointerMoved();
        return;
    }
    m_check.start();
}

void PointerPacer::tickForever()
{
    m_forever = true;
    m_timer.start();
}

void PointerPacer::run()
{
    m_moved = false;
    m_again = m_tick();
    if (m_movedUntold)
        m_movedUntold();  // where this tick saw the pointer, to ask from
}

void PointerPacer::timeout()
{
    if (m_forever || m_moved || m_again)
        run();
    else
        fallAsleep();
}
