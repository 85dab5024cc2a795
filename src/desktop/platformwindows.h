#pragma once

#include "core/desktopservices.h"

#include <functional>
#include <memory>

// The operations that reach other programs' windows. Each platform folder
// (linux/, windows/) provides one; null/ does nothing, for platforms where a
// program may not touch other programs' windows. Points are in the screen's
// device pixels, as the window system counts them.
//
// DesktopServices above keeps the names the rest of the program calls
// (GetPointerPosition, WindowAtPoint, SetForeignWindowText); this layer has
// names of its own, since it is what each platform writes, and it may say
// no (a pointer that cannot be read) where DesktopServices always answers.
class PlatformWindows {
public:
    virtual ~PlatformWindows() = default;

    // False when the pointer cannot be read outside the program's own windows.
    virtual bool pointerPosition(ScreenPoint *point) = 0;
    virtual WindowHandle windowAt(ScreenPoint point) = 0;
    virtual void setWindowText(const WindowHandle &window, const QString &text) = 0;
    // What the field at window says about itself; nothing where not told.
    virtual FieldDescription fieldDescription(const WindowHandle &window)
    {
        (void)window;
        return {};
    }
    virtual void raiseWithoutActivating(QWidget *window) = 0;
    // Calls moved on the UI thread whenever the pointer moves anywhere on the
    // screen, from now until the end. False where moves cannot be told.
    virtual bool watchPointerMotion(std::function<void()> moved)
    {
        (void)moved;
        return false;
    }

    // Whether the window system itself carries a dragged row's text to where
    // it is let go (Wayland, where no program may reach another's field):
    // the palette then hands the row to a system drag and drop.
    bool systemDragCarriesDrop() const { return m_systemDragCarriesDrop; }
    void setSystemDragCarriesDrop(bool carries) { m_systemDragCarriesDrop = carries; }

private:
    bool m_systemDragCarriesDrop = false;
};

// Defined by the platform folder chosen at build time.
std::unique_ptr<PlatformWindows> CreatePlatformWindows();
