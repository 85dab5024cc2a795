#include "desktop/fontconfigload.h"

#include <QFontDatabase>
#include <QStringList>

#include <fontconfig/fontconfig.h>

#include <system_error>
#include <sched.h>

namespace {

// A new thread starts on its creator's CPU, and the scheduler was seen to
// leave it there: the main thread, connecting to the window system, then
// waited milliseconds for its own CPU while the configuration was read.
void leaveCpu(int cpu)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (cpu < 0 || sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) < 2
        || !CPU_ISSET(cpu, &allowed))
        return;
    CPU_CLR(cpu, &allowed);
    sched_setaffinity(0, sizeof allowed, &allowed);
}

}  // namespace

// Qt's font database calls FcInit() itself, which then finds the
// configuration read here in place; the database's functions may be called
// from any thread.
FontConfigLoad::FontConfigLoad()
{
    const int mainCpu = sched_getcpu();
    try {
        m_thread = std::thread([mainCpu, started = m_applicationStarted.get_future()]() mutable {
            leaveCpu(mainCpu);
            FcInit();
            if (started.get())
                QFontDatabase::families();
        });
    } catch (const std::system_error &) {
        // No thread to spare: Qt reads the configuration itself, as before.
    }
}

FontConfigLoad::~FontConfigLoad()
{
    wait();
}

void FontConfigLoad::applicationStarted()
{
    if (!m_told) {
        m_told = true;
        m_applicationStarted.set_value(true);
    }
}

void FontConfigLoad::wait()
{
    if (!m_told) {
        m_told = true;
        m_applicationStarted.set_value(false);
    }
    if (m_thread.joinable())
        m_thread.join();
}
