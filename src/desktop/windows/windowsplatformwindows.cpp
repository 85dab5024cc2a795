#include "desktop/platformwindows.h"

#include "desktop/windows/user32layer.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <optional>

// Qt on Windows uses UTF-16 wchar_t, so QString's buffer is the wide text
// WM_SETTEXT takes.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 wchar_t expected on Windows");

namespace {

// Qt makes the program per-monitor DPI aware: user32 speaks in physical
// pixels, the palette (its geometry, the screen size in twips, the hot
// corners) in Qt's device-independent ones. Points cross between the two here.
class WindowsPlatformWindows final : public PlatformWindows {
public:
    bool pointerPosition(ScreenPoint *point) override
    {
        POINT physical;
        const bool ok = User32::GetPointerPosition(&physical);
        const QPoint logical = QCursor::pos();  // the same pointer, scaled by Qt
        *point = {logical.x(), logical.y()};
        m_last = Reading{*point, physical};
        return ok;
    }

    WindowHandle windowAt(ScreenPoint point) override
    {
        const HWND window = User32::WindowAtPoint(toPhysical(point));
        return WindowHandle(reinterpret_cast<std::uintptr_t>(window));
    }

    void setWindowText(const WindowHandle &window, const QString &text) override
    {
        // The reply, or its absence within the limit, changes nothing for the palette.
        User32::SetForeignWindowText(reinterpret_cast<HWND>(window.nativeId()),
                                     reinterpret_cast<const wchar_t *>(text.utf16()));
    }

    void raiseWithoutActivating(QWidget *window) override
    {
        if (!window)
            return;
        User32::RaiseWithoutActivating(reinterpret_cast<HWND>(window->winId()));
    }

private:
    // The pointer's own physical position when the point is where it was
    // read; otherwise scaled by the screen under it, whose physical origin
    // is its logical one scaled (as for the primary screen).
    POINT toPhysical(ScreenPoint point) const
    {
        if (m_last && m_last->logical == point)
            return m_last->physical;
        const QScreen *screen = QGuiApplication::screenAt(QPoint(point.x, point.y));
        const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
        return POINT{LONG(qRound(point.x * ratio)), LONG(qRound(point.y * ratio))};
    }

    struct Reading {
        ScreenPoint logical;
        POINT physical;
    };
    std::optional<Reading> m_last;
};

} // namespace

std::unique_ptr<PlatformWindows> CreatePlatformWindows()
{
    return std::make_unique<WindowsPlatformWindows>();
}
