#include "desktop/platformwindows.h"

#include "desktop/windows/user32layer.h"

#include <QWidget>

// Qt on Windows uses UTF-16 wchar_t, so QString's buffer is the wide text
// WM_SETTEXT takes.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 wchar_t expected on Windows");

namespace {

class WindowsPlatformWindows final : public PlatformWindows {
public:
    bool pointerPosition(ScreenPoint *point) override
    {
        POINT p;
        const bool ok = User32::GetPointerPosition(&p);
        *point = {p.x, p.y};
        return ok;
    }

    WindowHandle windowAt(ScreenPoint point) override
    {
        const HWND window = User32::WindowAtPoint(POINT{point.x, point.y});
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
};

}  // namespace

std::unique_ptr<PlatformWindows> CreatePlatformWindows()
{
    return std::make_unique<WindowsPlatformWindows>();
}
