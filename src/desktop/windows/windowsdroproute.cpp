/*
 * Turns the facts gathered about a drop into one route and carries it out through the caller's
 * WindowsDropSteps. The two Classify functions reduce class names and control types to the enums
 * held in WindowsDropFacts; ChooseWindowsDropRoute reads those facts, and RunWindowsDrop calls the
 * matching step. A refused Value pattern gets one second choice from RouteAfterValueRefused. No
 * state is kept between calls, so the same facts give the same first route.
 */
#include "desktop/windows/windowsdroproute.h"

#include <cwctype>
#include <initializer_list>

namespace {

// The UI Automation control types we tell apart.
constexpr long ComboBoxControlType = 50003;
// Namespace Uia holds these numbers too, except the window type, but its header brings in ole2.h;
// repeating them keeps this code free of the Windows API.
constexpr long EditControlType = 50004;
constexpr long DocumentControlType = 50030;
constexpr long PaneControlType = 50033;
constexpr long WindowControlType = 50032;

// Ignores case, as Windows does for class names, so EDIT matches Edit. The length test comes first
// so that one index is valid in both views.
bool sameName(std::wstring_view a, std::wstring_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::towlower(wint_t(a[i])) != std::towlower(wint_t(b[i])))
            return false;
    }
    return true;
}

bool startsWith(std::wstring_view name, std::wstring_view prefix)
{
    return name.size() >= prefix.size() && sameName(name.substr(0, prefix.size()), prefix);
}

// Edit must match as a whole, so a class called EditorPane stays Other, while RichEdit needs only
// the prefix. An empty name also ends as Other.
WindowClassKind classify(std::wstring_view name)
{
    // RichEdit, RichEdit20A/W, RICHEDIT50W, RICHEDIT60W: every version's class.
    if (sameName(name, L"Edit") || startsWith(name, L"RichEdit"))
        return WindowClassKind::Text;
    for (std::wstring_view noText : {L"Button", L"Static", L"ScrollBar", L"ListBox", L"ComboLBox", L"SysListView32",
                                     L"SysTreeView32", L"SysHeader32", L"SysTabControl32", L"ToolbarWindow32",
                                     L"msctls_statusbar32", L"msctls_progress32", L"msctls_trackbar32", L"#32768"}) {
        if (sameName(name, noText))
            return WindowClassKind::NoText;
    }
    return WindowClassKind::Other;
}

}  // namespace

// The order of the tests matters. FindWindowsDropTarget calls this before UI Automation was asked,
// with answered still false, and takes Paste to mean that asking is worthwhile; a test on the
// element's facts placed above the answered test would judge by default values.
WindowsDropRoute ChooseWindowsDropRoute(const WindowsDropFacts &facts)
{
    if (!facts.window)
        return WindowsDropRoute::Nothing;
    if (facts.ownProcess)
        return WindowsDropRoute::OwnWidget;
    // A caption takes no text: renaming another program's window is not what
    // anybody drops a row for.
    if (facts.overFrame || facts.desktop)
        return WindowsDropRoute::Nothing;
    switch (facts.windowClass) {
    case WindowClassKind::Text: return WindowsDropRoute::SetText;
    case WindowClassKind::NoText: return WindowsDropRoute::Nothing;
    case WindowClassKind::Other: break;
    }
    // A program UI Automation cannot tell about in time still gets the text:
    // pasting is the one way left that works everywhere.
    if (!facts.answered)
        return WindowsDropRoute::Paste;
    if (!facts.enabled)
        return WindowsDropRoute::Nothing;
    // A read-only text field is settable = false with valuePattern = true and gets Nothing; one
    // without the pattern gets Paste.
    const bool settable = facts.valuePattern && !facts.valueReadOnly;
    switch (facts.element) {
    case ElementKind::TextField:
        if (settable)
            return WindowsDropRoute::ValuePattern;
        // A field that takes typing but offers no Value pattern to set.
        return facts.valuePattern ? WindowsDropRoute::Nothing : WindowsDropRoute::Paste;
    case ElementKind::ComboBox:
    case ElementKind::Document: return settable ? WindowsDropRoute::ValuePattern : WindowsDropRoute::Nothing;
    case ElementKind::BareWindow: return WindowsDropRoute::Paste;
    case ElementKind::NoText: return WindowsDropRoute::Nothing;
    }
    return WindowsDropRoute::Nothing;
}

// A combo box or document that refuses ends the drop, since only a text field may be clicked and
// pasted into instead.
WindowsDropRoute RouteAfterValueRefused(const WindowsDropFacts &facts)
{
    return facts.element == ElementKind::TextField ? WindowsDropRoute::Paste : WindowsDropRoute::Nothing;
}

// The program's own class name wins; the system class beneath is consulted only when the first
// says Other. A class MyField built on Edit is thus Text.
WindowClassKind ClassifyWindowClass(std::wstring_view className, std::wstring_view realClassName)
{
    const WindowClassKind own = classify(className);
    return own != WindowClassKind::Other ? own : classify(realClassName);
}

ElementKind ClassifyElement(long controlType, bool bareWindow)
{
    switch (controlType) {
    case EditControlType: return ElementKind::TextField;
    case ComboBoxControlType: return ElementKind::ComboBox;
    case DocumentControlType: return ElementKind::Document;
    case PaneControlType:
    case WindowControlType:
    // 0 is what controlType holds when no type was told. Such an element, a pane or a window
    // counts as bare only when it is the very window under the point; a pane drawn inside one is
    // NoText.
    case 0: return bareWindow ? ElementKind::BareWindow : ElementKind::NoText;
    default: return ElementKind::NoText;
    }
}

// Returns the route that succeeded, not the one first chosen: for a text field where setValue
// fails and paste works, the result is Paste, and if paste fails as well, Nothing.
// setOwnWidgetText reports no outcome, so OwnWidget is returned regardless.
WindowsDropRoute RunWindowsDrop(const WindowsDropFacts &facts, WindowsDropSteps &steps)
{
    WindowsDropRoute route = ChooseWindowsDropRoute(facts);
    if (route == WindowsDropRoute::ValuePattern && !steps.setValue())
        route = RouteAfterValueRefused(facts);
    switch (route) {
    case WindowsDropRoute::OwnWidget: steps.setOwnWidgetText(); return route;
    case WindowsDropRoute::SetText: return steps.setText() ? route : WindowsDropRoute::Nothing;
    case WindowsDropRoute::Paste: return steps.paste() ? route : WindowsDropRoute::Nothing;
    // Reached only after setValue returned true; a refusal has already changed the route above.
    case WindowsDropRoute::ValuePattern: return route;
    case WindowsDropRoute::Nothing: return route;
    }
    return WindowsDropRoute::Nothing;
}
