#include "desktop/windows/user32layer.h"

namespace User32 {

bool GetPointerPosition(POINT *point)
{
    if (GetCursorPos(point))
        return true;
    *point = POINT{0, 0};
    return false;
}

HWND WindowAtPoint(POINT point)
{
    return WindowFromPoint(point);
}

bool SetForeignWindowText(HWND window, const wchar_t *text, UINT limitMs)
{
    if (!window)
        return false;
    // SendMessage would wait for ever on a hung target. No SMTO_BLOCK: like
    // SendMessage, the palette keeps answering messages sent to it meanwhile,
    // so a target that calls back cannot deadlock against us.
    DWORD_PTR reply = 0;
    const LRESULT sent
        = SendMessageTimeoutW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, limitMs, &reply);
    return sent != 0;
}

void RaiseWithoutActivating(HWND window)
{
    // A minimised window is restored first: SW_SHOWNOACTIVATE shows it at its
    // last size and place and, as Windows documents it, does not activate it.
    if (IsIconic(window))
        ShowWindow(window, SW_SHOWNOACTIVATE);
    // Topmost lifts it above every ordinary window; dropping topmost at once
    // leaves it first among them. 0x53 = SHOWWINDOW | NOACTIVATE | NOMOVE | NOSIZE.
    constexpr UINT flags = SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE;
    static_assert(flags == 0x53);
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, flags);
    SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, flags);
}

}  // namespace User32
