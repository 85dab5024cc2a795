#include "platformwindows.h"

namespace {

class NullPlatformWindows final : public PlatformWindows {
public:
    bool pointerPosition(ScreenPoint *) override { return false; }
    WindowHandle windowAt(ScreenPoint) override { return {}; }
    void setWindowText(const WindowHandle &, const QString &) override {}
    void raiseWithoutActivating(QWidget *) override {}
};

} // namespace

std::unique_ptr<PlatformWindows> CreatePlatformWindows()
{
    return std::make_unique<NullPlatformWindows>();
}
