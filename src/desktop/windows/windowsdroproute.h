#pragma once

// How a drop's text reaches what lies under the pointer on Windows, and the
// order of the steps when one refuses. Plain C++ without the Windows API, so
// that the choice is tested alone on any system.

#include <string_view>

enum class WindowsDropRoute {
    Nothing,       // no window, the desktop, a frame or caption, a button, a picture
    OwnWidget,     // one of this program's own windows: set through Qt
    SetText,       // a classic text control: WM_SETTEXT
    ValuePattern,  // UI Automation sets the field's value; the focus stays where it is
    Paste,         // click, select all and paste, as the user would
};

// What the window's class says it is.
enum class WindowClassKind {
    Text,    // EDIT or a RichEdit control, or a class built on one
    NoText,  // a classic control that holds no text to type: button, static, list, ...
    Other,   // anything else: a program's own window, a browser's page
};

// What UI Automation says of the element under the point.
enum class ElementKind {
    TextField,   // an Edit
    ComboBox,    // takes text only when its value can be set
    Document,    // a page or a document: takes text only when its value can be set
    BareWindow,  // the window alone, with nothing of its insides told
    NoText,      // a button, a picture, a title bar, a label, ...
};

struct WindowsDropFacts {
    bool window = false;  // some window lies there
    bool ownProcess = false;
    bool overFrame = false;  // outside the top-level window's client area: caption, menu, border
    bool desktop = false;    // the desktop itself
    WindowClassKind windowClass = WindowClassKind::Other;
    bool answered = false;  // UI Automation told the element in time
    ElementKind element = ElementKind::BareWindow;
    bool enabled = true;
    bool valuePattern = false;
    bool valueReadOnly = false;
};

// The first route to try.
WindowsDropRoute ChooseWindowsDropRoute(const WindowsDropFacts &facts);
// Where to turn when the Value pattern refused the text or did not answer.
WindowsDropRoute RouteAfterValueRefused(const WindowsDropFacts &facts);

// By the class name and the class RealGetWindowClass reports (the system
// class a program's own class is built on), either of them may be empty.
WindowClassKind ClassifyWindowClass(std::wstring_view className, std::wstring_view realClassName);
// By the element's UI Automation control type; bareWindow when the element
// is the window under the point itself and tells nothing of its insides.
ElementKind ClassifyElement(long controlType, bool bareWindow);

// The steps a drop takes, as the platform carries them out.
class WindowsDropSteps {
public:
    virtual ~WindowsDropSteps() = default;
    virtual void setOwnWidgetText() = 0;
    virtual bool setText() = 0;
    virtual bool setValue() = 0;
    virtual bool paste() = 0;
};

// Takes the route the facts choose, turning to the next when the Value
// pattern refuses; returns the route that carried the text, or Nothing.
WindowsDropRoute RunWindowsDrop(const WindowsDropFacts &facts, WindowsDropSteps &steps);
