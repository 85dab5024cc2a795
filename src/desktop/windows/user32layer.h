#pragma once

// The user32 calls that reach other programs' windows, in plain C++ so that
// they build and are tested with the mingw-w64 cross compiler, without Qt.

#include "core/win32.h"

namespace User32 {

// How long a drop waits for the target window's reply. A target that does
// not answer in time must not freeze the palette.
constexpr UINT SetTextLimitMs = 250;

// The position of the pointer in screen pixels; false when the system would
// not tell (the point is then 0, 0).
bool GetPointerPosition(POINT *point);

// The innermost window under the point, often a child control, or null.
HWND WindowAtPoint(POINT point);

// Replaces the window's text with WM_SETTEXT. The text goes as Unicode;
// Windows converts it to the ANSI code page itself for an ANSI window.
// True when the target replied within limitMs, false when it did not (hung,
// busy, gone) or the window is null.
bool SetForeignWindowText(HWND window, const wchar_t *text, UINT limitMs = SetTextLimitMs);

// Brings the window above all ordinary windows and shows it, restored where
// it was minimised, without activating it and without leaving it topmost.
void RaiseWithoutActivating(HWND window);

}  // namespace User32
