#pragma once

// What lies under the point where a row is let go on Windows: the window,
// what its class and UI Automation say of it, and the time left for the
// drop. Plain C++ so that the mingw-w64 tests run it without Qt.

#include "desktop/windows/uiaclient.h"
#include "core/win32.h"
#include "desktop/windows/windowsdroproute.h"

#include <memory>

// The longest a drop holds the palette, whatever the route and however slow
// or hung the target: what finding the target takes and what the route takes.
constexpr DWORD DropLimitMs = 250;
// Of that, the longest UI Automation may take to tell the element.
constexpr DWORD AutomationLimitMs = 150;

struct WindowsDropTarget {
    HWND window = nullptr;  // the innermost window under the point
    POINT point{};
    ULONGLONG deadline = 0;  // GetTickCount64() by which the drop must be over
    WindowsDropFacts facts;
    // What UI Automation told of the element (its name and help text too);
    // null where it was not asked: classic controls, our own windows, frames.
    std::shared_ptr<UiaElement> element;

    // What is left of the drop's time, never less than floorMs.
    DWORD remainingMs(DWORD floorMs = 0) const;
};

WindowsDropTarget FindWindowsDropTarget(POINT point, UiaClient &automation);
