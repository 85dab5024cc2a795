/*
 * Supplies the platform factory with the implementation that does nothing.
 */
#include "desktop/null/nullplatformwindows.h"

std::unique_ptr<PlatformWindows> CreatePlatformWindows()
{
    return std::make_unique<NullPlatformWindows>();
}
