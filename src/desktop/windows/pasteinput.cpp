#include "desktop/windows/pasteinput.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace PasteInput {
namespace {

// How far the pointer may have gone from the drop point and still be taken
// as resting there.
constexpr int StillPixels = 4;

bool userMovedOn(POINT point)
{
    POINT now{};
    const int button = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
    return !GetCursorPos(&now) || (GetAsyncKeyState(button) & 0x8000) != 0 || std::abs(now.x - point.x) > StillPixels
        || std::abs(now.y - point.y) > StillPixels;
}

INPUT mouse(DWORD flags, LONG x = 0, LONG y = 0)
{
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dx = x;
    in.mi.dy = y;
    in.mi.dwFlags = flags;
    return in;
}

INPUT key(WORD vk, bool press)
{
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = WORD(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    in.ki.dwFlags = press ? 0 : KEYEVENTF_KEYUP;
    if (vk == VK_DELETE)
        in.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
    return in;
}

bool send(std::vector<INPUT> inputs)
{
    return SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT)) == inputs.size();
}

// A click with the primary button, wherever the user keeps it.
bool click(POINT point)
{
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN), height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    // Absolute positions run from 0 to 65535 across the whole desktop.
    const LONG x = LONG((point.x - left) * 65535LL / std::max(1, width - 1));
    const LONG y = LONG((point.y - top) * 65535LL / std::max(1, height - 1));
    const bool swapped = GetSystemMetrics(SM_SWAPBUTTON) != 0;
    const DWORD down = swapped ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN;
    const DWORD up = swapped ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP;
    constexpr DWORD at = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
    return send({mouse(at, x, y), mouse(down | at, x, y), mouse(up | at, x, y)});
}

// Waits for the clicked window to become the active one, taking the
// messages other threads send to ours meanwhile.
bool waitUntilActive(HWND root, DWORD limitMs)
{
    const ULONGLONG deadline = GetTickCount64() + limitMs;
    for (;;) {
        if (GetForegroundWindow() == root)
            return true;
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline)
            return false;
        MsgWaitForMultipleObjectsEx(0, nullptr, DWORD(std::min<ULONGLONG>(deadline - now, 5)), QS_SENDMESSAGE, 0);
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

}  // namespace

bool ClickSelectAllPaste(HWND target, POINT point, bool emptyText, DWORD limitMs)
{
    const HWND root = target ? GetAncestor(target, GA_ROOT) : nullptr;
    if (!root || userMovedOn(point))
        return false;
    if (!click(point) || !waitUntilActive(root, limitMs))
        return false;
    // One SendInput call: the user's own keys cannot come in between.
    if (emptyText)
        return send({key(VK_CONTROL, true), key('A', true), key('A', false), key(VK_CONTROL, false),
                     key(VK_DELETE, true), key(VK_DELETE, false)});
    return send({key(VK_CONTROL, true), key('A', true), key('A', false), key('V', true), key('V', false),
                 key(VK_CONTROL, false)});
}

}  // namespace PasteInput
