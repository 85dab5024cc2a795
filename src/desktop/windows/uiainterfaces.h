/*
 * Gives the program typed access to UI Automation's COM objects: the identifiers to ask with, and
 * abstract structs whose virtual functions line up with the system's tables. On the asking side an
 * IUIAutomation turns a window or a point into an IUIAutomationElement, which answers property
 * queries into a VARIANT and hands out a pattern interface such as IUIAutomationValuePattern.
 * IValueProvider is the serving side of that same pattern. The order of the virtual functions is
 * the contract: moving, adding or dropping one sends each later call to the wrong function without
 * a compile error.
 */
#pragma once

// The UI Automation interfaces we call or serve, declared here because the
// mingw-w64 headers leave them out. Only the methods we use are named; the
// slots before them keep their place in the table so the layout is the
// system's. The numbers are the system's own identifiers.

#include "core/win32.h"

#include <ole2.h>
#include <uiautomationcore.h>

namespace Uia {

// The kind of value in the VARIANT depends on the property asked for. Name and help text come as a
// BSTR that the caller owns, so each VARIANT needs VariantClear after reading.
constexpr PROPERTYID ProcessIdProperty = 30002;
constexpr PROPERTYID ControlTypeProperty = 30003;
constexpr PROPERTYID NameProperty = 30005;
constexpr PROPERTYID HasKeyboardFocusProperty = 30008;
constexpr PROPERTYID IsKeyboardFocusableProperty = 30009;
constexpr PROPERTYID IsEnabledProperty = 30010;
constexpr PROPERTYID HelpTextProperty = 30013;
constexpr PROPERTYID NativeWindowHandleProperty = 30020;
constexpr PROPERTYID IsValuePatternAvailableProperty = 30043;
constexpr PROPERTYID ValueIsReadOnlyProperty = 30046;

// Goes with ValuePatternId into GetCurrentPatternAs: the number picks the pattern and the IID the
// interface type, so the two must be changed as a pair.
constexpr PATTERNID ValuePattern = 10002;

constexpr long ButtonControlType = 50000;
constexpr long ComboBoxControlType = 50003;
constexpr long EditControlType = 50004;
constexpr long ImageControlType = 50006;
constexpr long TextControlType = 50020;
constexpr long DocumentControlType = 50030;
constexpr long PaneControlType = 50033;
constexpr long TitleBarControlType = 50037;

// The object WM_GETOBJECT asks for when UI Automation calls.
constexpr LONG RootObjectId = -25;

// Here SetValue takes a plain wide string, while the client's interface below takes a BSTR; the
// two are not interchangeable although their methods look alike.
struct IValueProvider : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE SetValue(LPCWSTR value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Value(BSTR *value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsReadOnly(BOOL *readOnly) = 0;
};

struct IUIAutomationValuePattern : IUnknown {
    // The argument has to come from SysAllocString or a sibling: a bare wchar_t pointer compiles
    // too, but lacks the length prefix COM reads when it carries the string to another process.
    virtual HRESULT STDMETHODCALLTYPE SetValue(BSTR value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentValue(BSTR *value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentIsReadOnly(BOOL *readOnly) = 0;
};

// With IUnknown's three slots first and seven more before it, GetCurrentPropertyValue lands at
// index 10. The void * parameters only fill a signature; give them their real types before calling
// such a method.
struct IUIAutomationElement : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE SetFocus() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetRuntimeId(void *) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindFirst(int, void *, void *) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindAll(int, void *, void *) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindFirstBuildCache(int, void *, void *, void *) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindAllBuildCache(int, void *, void *, void *) = 0;
    virtual HRESULT STDMETHODCALLTYPE BuildUpdatedCache(void *, void *) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCurrentPropertyValue(PROPERTYID property, VARIANT *value) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCurrentPropertyValueEx(PROPERTYID, BOOL, VARIANT *) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCachedPropertyValue(PROPERTYID, VARIANT *) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCachedPropertyValueEx(PROPERTYID, BOOL, VARIANT *) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCurrentPatternAs(PATTERNID pattern, REFIID iid, void **object) = 0;
};

struct IUIAutomation : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE CompareElements(IUIAutomationElement *, IUIAutomationElement *, BOOL *) = 0;
    virtual HRESULT STDMETHODCALLTYPE CompareRuntimeIds(void *, void *, BOOL *) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetRootElement(IUIAutomationElement **) = 0;
    virtual HRESULT STDMETHODCALLTYPE ElementFromHandle(HWND window, IUIAutomationElement **element) = 0;
    // The element comes back with a reference the caller must Release.
    virtual HRESULT STDMETHODCALLTYPE ElementFromPoint(POINT point, IUIAutomationElement **element) = 0;
};

// CUIAutomation, the system's automation object, and the interfaces' ids.
constexpr CLSID AutomationClass = {0xff48dba4, 0x60ef, 0x4201, {0xaa, 0x87, 0x54, 0x10, 0x3e, 0xef, 0x59, 0x4e}};
// The IID of IUIAutomation, not the element property that UI Automation also calls AutomationId.
// The structs carry no uuid of their own, so these ids are passed explicitly rather than through
// __uuidof.
constexpr IID AutomationId = {0x30cbe57d, 0xd9d0, 0x452a, {0xab, 0x13, 0x7a, 0xc5, 0xac, 0x48, 0x25, 0xee}};
constexpr IID ValuePatternId = {0xa94cd8b1, 0x0844, 0x4cd6, {0x9d, 0x2d, 0x64, 0x05, 0x37, 0xab, 0x39, 0xe9}};
constexpr IID ValueProviderId = {0xc7935180, 0x6fb3, 0x4201, {0xb1, 0x74, 0x7d, 0xf7, 0x3a, 0xdb, 0xf6, 0x4a}};

}  // namespace Uia
