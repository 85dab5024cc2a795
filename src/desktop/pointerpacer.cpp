#include "desktop/pointerpacer.h"

PointerPacer::PointerPacer(int intervalMs, std::function<bool()> tick, QObject *parent)
    : QObject(parent), m_tick(std::move(tick))
{
    // Precise: it runs only while the pointer moves, and a corner must answer
    // within one interval of the pointer's arrival.
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, &PointerPacer::timeout);
}

void PointerPacer::pointerMoved()
{
    m_moved = true;
    if (m_timer.isActive())
        return;
    run();
    m_timer.start();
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
}

void PointerPacer::timeout()
{
    if (m_forever || m_moved || m_again)
        run();
    else
        m_timer.stop();
}
