#include "desktop/windows/uiaclient.h"

#include "desktop/windows/uiainterfaces.h"

#include <functional>

namespace {

DWORD WINAPI apartmentThread(void *param)
{
    auto *job = static_cast<std::function<void()> *>(param);
    (*job)();
    // What the job holds goes while the thread is still in the apartment.
    delete job;
    return 0;
}

// The multithreaded apartment, kept for as long as the program runs, so that
// the automation object outlives the threads that use it.
BOOL CALLBACK enterApartment(INIT_ONCE *, void *, void **)
{
    // Looked up: the 32-bit mingw-w64 import library lacks it.
    using Increment = HRESULT(WINAPI *)(CO_MTA_USAGE_COOKIE *);
    const auto increment = reinterpret_cast<Increment>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"ole32.dll"), "CoIncrementMTAUsage")));
    CO_MTA_USAGE_COOKIE cookie = nullptr;
    if (increment)
        increment(&cookie);
    return TRUE;
}

void enterApartmentOnce()
{
    static INIT_ONCE once = INIT_ONCE_STATIC_INIT;
    InitOnceExecuteOnce(&once, enterApartment, nullptr, nullptr);
}

// Runs job on a new thread of the multithreaded apartment; true when it
// ended within limitMs. A job still running then goes on alone: it must hold
// whatever it touches.
bool runInApartment(std::function<void()> job, DWORD limitMs)
{
    enterApartmentOnce();
    auto *owned = new std::function<void()>(std::move(job));
    const HANDLE thread = CreateThread(nullptr, 0, apartmentThread, owned, 0, nullptr);
    if (!thread) {
        delete owned;
        return false;
    }
    const bool ended = WaitForSingleObject(thread, limitMs) == WAIT_OBJECT_0;
    CloseHandle(thread);
    return ended;
}

Uia::IUIAutomation *automationObject = nullptr;

BOOL CALLBACK makeAutomation(INIT_ONCE *, void *, void **)
{
    CoCreateInstance(Uia::AutomationClass, nullptr, CLSCTX_INPROC_SERVER, Uia::AutomationId,
                     reinterpret_cast<void **>(&automationObject));
    return TRUE;
}

// Made at the first drop that asks, in the apartment, and kept.
Uia::IUIAutomation *automation()
{
    static INIT_ONCE once = INIT_ONCE_STATIC_INIT;
    InitOnceExecuteOnce(&once, makeAutomation, nullptr, nullptr);
    return automationObject;
}

VARIANT property(Uia::IUIAutomationElement *element, PROPERTYID id)
{
    VARIANT v;
    VariantInit(&v);
    if (FAILED(element->GetCurrentPropertyValue(id, &v)))
        VariantInit(&v);
    return v;
}

bool boolProperty(Uia::IUIAutomationElement *element, PROPERTYID id)
{
    VARIANT v = property(element, id);
    const bool yes = v.vt == VT_BOOL && v.boolVal != VARIANT_FALSE;
    VariantClear(&v);
    return yes;
}

long longProperty(Uia::IUIAutomationElement *element, PROPERTYID id)
{
    VARIANT v = property(element, id);
    const long n = v.vt == VT_I4 ? v.lVal : 0;
    VariantClear(&v);
    return n;
}

std::wstring stringProperty(Uia::IUIAutomationElement *element, PROPERTYID id)
{
    VARIANT v = property(element, id);
    std::wstring s;
    if (v.vt == VT_BSTR && v.bstrVal)
        s.assign(v.bstrVal, SysStringLen(v.bstrVal));
    VariantClear(&v);
    return s;
}

void describe(Uia::IUIAutomationElement *element, UiaElementFacts *facts)
{
    facts->controlType = longProperty(element, Uia::ControlTypeProperty);
    facts->enabled = boolProperty(element, Uia::IsEnabledProperty);
    facts->keyboardFocusable = boolProperty(element, Uia::IsKeyboardFocusableProperty);
    facts->valuePattern = boolProperty(element, Uia::IsValuePatternAvailableProperty);
    facts->valueReadOnly = boolProperty(element, Uia::ValueIsReadOnlyProperty);
    facts->nativeWindow
        = reinterpret_cast<HWND>(static_cast<INT_PTR>(longProperty(element, Uia::NativeWindowHandleProperty)));
    facts->processId = DWORD(longProperty(element, Uia::ProcessIdProperty));
    facts->name = stringProperty(element, Uia::NameProperty);
    facts->helpText = stringProperty(element, Uia::HelpTextProperty);
    facts->answered = true;
}

}  // namespace

UiaElement::~UiaElement()
{
    // Released in the apartment it came from, without waiting for it.
    if (IUnknown *element = m_element)
        runInApartment([element] { element->Release(); }, 0);
}

std::shared_ptr<UiaElement> UiaClient::elementAt(POINT point, DWORD limitMs)
{
    auto found = std::make_shared<UiaElement>();
    const bool ended = runInApartment(
        [found, point] {
            Uia::IUIAutomation *uia = automation();
            Uia::IUIAutomationElement *element = nullptr;
            if (!uia || FAILED(uia->ElementFromPoint(point, &element)) || !element)
                return;
            describe(element, &found->m_facts);
            found->m_element = element;
        },
        limitMs);
    // A late answer is dropped with the job that brought it.
    return ended ? found : std::make_shared<UiaElement>();
}

bool UiaClient::setValue(const std::shared_ptr<UiaElement> &element, const std::wstring &text, DWORD limitMs)
{
    if (!element || !element->m_element)
        return false;
    auto said = std::make_shared<bool>(false);
    const bool ended = runInApartment(
        [element, text, said] {
            auto *e = static_cast<Uia::IUIAutomationElement *>(element->m_element);
            Uia::IUIAutomationValuePattern *value = nullptr;
            if (FAILED(
                    e->GetCurrentPatternAs(Uia::ValuePattern, Uia::ValuePatternId, reinterpret_cast<void **>(&value)))
                || !value)
                return;
            BSTR bstr = SysAllocStringLen(text.data(), UINT(text.size()));
            *said = SUCCEEDED(value->SetValue(bstr));
            SysFreeString(bstr);
            value->Release();
        },
        limitMs);
    return ended && *said;
}
