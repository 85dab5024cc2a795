#include "desktop/fontconfigload.h"

#include <QFontDatabase>
#include <QStringList>

#include <fontconfig/fontconfig.h>

#include <system_error>

// Qt's font database calls FcInit() itself, which then finds the
// configuration read here in place; the database's functions may be called
// from any thread.
FontConfigLoad::FontConfigLoad()
{
    try {
        m_thread = std::thread([started = m_applicationStarted.get_future()]() mutable {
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
