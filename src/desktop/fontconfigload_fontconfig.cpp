#include "desktop/fontconfigload.h"

#include <fontconfig/fontconfig.h>

// Qt's font database calls FcInit() itself, which then finds the
// configuration read here in place.
FontConfigLoad::FontConfigLoad() : m_thread([] { FcInit(); }) {}

FontConfigLoad::~FontConfigLoad()
{
    wait();
}

void FontConfigLoad::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}
