/*
 * Gathers what a drop needs to know about a screen point. FindWindowsDropTarget starts the clock,
 * finds the window, fills in the facts plain window calls can give, and asks UI Automation only if
 * those leave the route open. The deadline travels with the result, so the later steps share the
 * same time budget through remainingMs.
 */
#include "desktop/windows/windowsdroptarget.h"

#include <algorithm>
#include <string>

namespace {

// A failed call gives an empty name, which classifies as Other instead of stopping the drop.
std::wstring className(HWND window)
{
    wchar_t name[256] = L"";
    const int n = GetClassNameW(window, name, 256);
    return std::wstring(name, n > 0 ? std::size_t(n) : 0);
}

std::wstring realClassName(HWND window)
{
    wchar_t name[256] = L"";
    const UINT n = RealGetWindowClassW(window, name, 256);
    return std::wstring(name, n);
}

bool isDesktop(HWND root)
{
    if (root == GetDesktopWindow() || root == GetShellWindow())
        return true;
    const std::wstring name = className(root);
    // The desktop's icons live in these, behind every program's window.
    return name == L"Progman" || name == L"WorkerW";
}

// GetClientRect answers in client coordinates, so both corners are moved to the screen before
// comparing. A client area of 800 by 600 at (100, 130) becomes 100..900 by 130..730, and PtInRect
// counts x = 900 as outside. If the size cannot be read, the point is treated as inside.
bool outsideClientArea(HWND root, POINT point)
{
    RECT client{};
    if (!GetClientRect(root, &client))
        return false;
    POINT topLeft{client.left, client.top};
    POINT bottomRight{client.right, client.bottom};
    ClientToScreen(root, &topLeft);
    ClientToScreen(root, &bottomRight);
    const RECT screen{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    return !PtInRect(&screen, point);
}

}  // namespace

DWORD WindowsDropTarget::remainingMs(DWORD floorMs) const
{
    const ULONGLONG now = GetTickCount64();
    // The times are unsigned, so a passed deadline must be caught before subtracting or it would
    // wrap to a huge wait. With deadline 1000, now 1200 and a floor of 40 the result is 40.
    const ULONGLONG left = deadline > now ? deadline - now : 0;
    return DWORD(std::max<ULONGLONG>(left, floorMs));
}

WindowsDropTarget FindWindowsDropTarget(POINT point, UiaClient &automation)
{
    WindowsDropTarget target;
    target.point = point;
    target.deadline = GetTickCount64() + DropLimitMs;
    target.window = WindowFromPoint(point);
    WindowsDropFacts &facts = target.facts;
    if (!target.window)
        return target;
    facts.window = true;
    DWORD process = 0;
    GetWindowThreadProcessId(target.window, &process);
    facts.ownProcess = process == GetCurrentProcessId();
    const HWND root = GetAncestor(target.window, GA_ROOT);
    facts.desktop = isDesktop(root ? root : target.window);
    facts.overFrame = root && outsideClientArea(root, point);
    facts.windowClass = ClassifyWindowClass(className(target.window), realClassName(target.window));

    // Only another program's own kind of window needs asking; our own would
    // have to answer from the thread that waits for the answer.
    if (ChooseWindowsDropRoute(facts) != WindowsDropRoute::Paste)
        return target;
    // Capped at 150 of the 250 ms, so that a silent program leaves some time for pasting.
    target.element = automation.elementAt(point, std::min(AutomationLimitMs, target.remainingMs()));
    const UiaElementFacts &told = target.element->facts();
    facts.answered = told.answered;
    // Without an answer the facts keep their defaults and the route stays Paste.
    if (told.answered) {
        facts.element = ClassifyElement(told.controlType, told.nativeWindow == target.window);
        facts.enabled = told.enabled;
        facts.valuePattern = told.valuePattern;
        facts.valueReadOnly = told.valueReadOnly;
    }
    return target;
}
