#pragma once

#include "desktop/platformwindows.h"
#include "desktop/windows/uiaclient.h"
#include "desktop/windows/windowsdroptarget.h"

// What windowAt found under a point on Windows, read back when the text is
// sent: the window, the route's facts, and what UI Automation told of the
// element there (its name and help text among them).
class WindowsTarget final : public WindowTarget {
public:
    WindowsDropTarget drop;
};

// Other programs' windows on Windows: user32 for windows, pointer and
// stacking, UI Automation for the fields programs draw themselves, SendInput
// for the fields nothing else reaches.
class WindowsPlatformWindows final : public PlatformWindows {
public:
    bool pointerPosition(ScreenPoint *point) override;
    WindowHandle windowAt(ScreenPoint point) override;
    void setWindowText(const WindowHandle &window, const QString &text) override;
    FieldDescription fieldDescription(const WindowHandle &window) override;
    void raiseWithoutActivating(QWidget *window) override;

private:
    UiaClient m_automation;
};
