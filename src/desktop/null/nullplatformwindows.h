#pragma once

#include "desktop/platformwindows.h"

// For where a program may not read the pointer outside its own windows or
// reach another program's: Qt's offscreen and minimal platforms, Wayland,
// platforms without a layer of their own.
class NullPlatformWindows final : public PlatformWindows {
public:
    bool pointerPosition(ScreenPoint *) override { return false; }
    WindowHandle windowAt(ScreenPoint) override { return {}; }
    void setWindowText(const WindowHandle &, const QString &) override {}
    void raiseWithoutActivating(QWidget *) override {}
};
