#pragma once

// The element under a point as UI Automation tells it, and setting its value.
// Plain C++ so that the mingw-w64 tests run it without Qt.
//
// Every call into UI Automation runs on a thread of the multithreaded
// apartment of its own, while the caller waits for it only as long as it is
// given: a hung program behind the element never holds the caller longer,
// and a call that answers late finds nobody waiting and ends by itself.

#include "core/win32.h"

#include <unknwn.h>

#include <memory>
#include <string>

// What the palette and the choice of a text's form need to know of the
// element under the point.
struct UiaElementFacts {
    bool answered = false;  // an element came back in time
    long controlType = 0;   // Uia::EditControlType, ...
    bool enabled = false;
    bool keyboardFocusable = false;
    bool valuePattern = false;  // it offers the Value pattern
    bool valueReadOnly = false;
    HWND nativeWindow = nullptr;  // the element's own window; null for an element drawn inside one
    DWORD processId = 0;
    std::wstring name;
    std::wstring helpText;
};

class UiaElement;

class UiaClient {
public:
    // The element at the screen point. The automation object is made at the
    // first call, not before. Never longer than limitMs.
    std::shared_ptr<UiaElement> elementAt(POINT point, DWORD limitMs);

    // Replaces the element's value through the Value pattern; true when it
    // said yes within limitMs.
    bool setValue(const std::shared_ptr<UiaElement> &element, const std::wstring &text, DWORD limitMs);
};

// The answer of elementAt: its facts, and the element itself for setValue.
class UiaElement {
public:
    UiaElement() = default;
    ~UiaElement();
    UiaElement(const UiaElement &) = delete;
    UiaElement &operator=(const UiaElement &) = delete;

    const UiaElementFacts &facts() const { return m_facts; }

private:
    friend class UiaClient;
    UiaElementFacts m_facts;
    IUnknown *m_element = nullptr;  // an IUIAutomationElement of the multithreaded apartment
};
