#include "desktop/windows/windowsplatformwindows.h"

#include "desktop/ownwidgettext.h"
#include "desktop/windows/automationfield.h"
#include "desktop/screenpixels.h"
#include "desktop/windows/pasteinput.h"
#include "desktop/windows/user32layer.h"

#include <QWidget>

// Qt on Windows uses UTF-16 wchar_t, so QString's buffer is the wide text
// the Windows calls take.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 wchar_t expected on Windows");

namespace {

// However late the drop's other steps ran, the click still waits this long
// for the target to come to the front.
constexpr DWORD PasteFloorMs = 40;

const wchar_t *wide(const QString &text)
{
    return reinterpret_cast<const wchar_t *>(text.utf16());
}

// The routes' steps, carried out on the target found.
class Steps final : public WindowsDropSteps {
public:
    Steps(const WindowsDropTarget &target, const QString &text, UiaClient &automation)
        : m_target(target), m_text(text), m_automation(automation)
    {
    }

    void setOwnWidgetText() override
    {
        const QPoint device(m_target.point.x, m_target.point.y);
        QWidget *top = QWidget::find(WId(GetAncestor(m_target.window, GA_ROOT)));
        SetOwnWidgetText(ScreenPixels::fromDevice(device), !m_target.facts.overFrame, top, m_text);
    }
    bool setText() override
    {
        return User32::SetForeignWindowText(m_target.window, wide(m_text), m_target.remainingMs(PasteFloorMs));
    }
    bool setValue() override
    {
        return m_automation.setValue(m_target.element, m_text.toStdWString(), m_target.remainingMs());
    }
    bool paste() override
    {
        PrepareClipboardForPaste(m_text);
        return PasteInput::ClickSelectAllPaste(m_target.window, m_target.point, m_text.isEmpty(),
                                               m_target.remainingMs(PasteFloorMs));
    }

private:
    const WindowsDropTarget &m_target;
    const QString &m_text;
    UiaClient &m_automation;
};

}  // namespace

bool WindowsPlatformWindows::pointerPosition(ScreenPoint *point)
{
    POINT p;
    const bool ok = User32::GetPointerPosition(&p);
    *point = {p.x, p.y};
    return ok;
}

WindowHandle WindowsPlatformWindows::windowAt(ScreenPoint point)
{
    auto target = std::make_shared<WindowsTarget>();
    target->drop = FindWindowsDropTarget(POINT{point.x, point.y}, m_automation);
    return WindowHandle(reinterpret_cast<std::uintptr_t>(target->drop.window), target);
}

void WindowsPlatformWindows::setWindowText(const WindowHandle &window, const QString &text)
{
    const WindowsTarget *target = window.target<WindowsTarget>();
    if (!target)
        return;
    Steps steps(target->drop, text, m_automation);
    RunWindowsDrop(target->drop.facts, steps);
}

FieldDescription WindowsPlatformWindows::fieldDescription(const WindowHandle &window)
{
    // UI Automation was asked at windowAt, for the fields programs draw
    // themselves; a classic control's label is no part of it.
    const WindowsTarget *target = window.target<WindowsTarget>();
    return target && target->drop.element ? FieldOfElement(target->drop.element->facts()) : FieldDescription{};
}

void WindowsPlatformWindows::raiseWithoutActivating(QWidget *window)
{
    if (!window)
        return;
    User32::RaiseWithoutActivating(reinterpret_cast<HWND>(window->winId()));
}

std::unique_ptr<PlatformWindows> CreatePlatformWindows()
{
    return std::make_unique<WindowsPlatformWindows>();
}
