#pragma once

// Replaces a field's whole text the way the user would by hand, through
// SendInput: a click at the point, Ctrl+A, then Ctrl+V with the clipboard
// already holding the text (or Delete for an empty text). For fields that
// cannot be set otherwise. The click makes the target the active window.
// Plain C++ so that the mingw-w64 tests run it without Qt.

#include "core/win32.h"

namespace PasteInput {

// False when the user has moved on (a button down, the pointer gone from the
// point) or the target's window did not become the active one within
// limitMs; then no key was sent.
bool ClickSelectAllPaste(HWND target, POINT point, bool emptyText, DWORD limitMs);

}  // namespace PasteInput
