/*
 * Carries a drop from a screen point to the program under it. windowAt records in an X11Target
 * what the X server and the accessibility bus report, and setWindowText later picks a route from
 * that record without looking the point up again. Pointer polling and most raising go through
 * quiet(), the separate connection, whose queued events are thrown away after use.
 */
#include "desktop/linux/x11platformwindows.h"

#include "desktop/ownwidgettext.h"
#include "desktop/screenpixels.h"

#include <QCoreApplication>
#include <QWidget>

DropFacts X11Target::facts() const
{
    DropFacts f;
    f.window = at.client != XCB_NONE;
    f.ownProcess = ownProcess;
    // Over a frame the bus is not asked and hit stays unanswered; ChooseDropRoute tests the frame
    // first, so this does not turn into Keys.
    f.overFrame = !at.insideClient;
    f.answered = hit.answered;
    f.editableText = hit.editableText;
    f.editable = hit.editable;
    return f;
}

X11PlatformWindows::X11PlatformWindows(xcb_connection_t *connection, xcb_window_t root)
    : m_display(connection, root), m_atspi([this] {
          // This reads m_display, and m_keys is built from it, so m_display must stay declared
          // before both m_atspi and m_keys.
          return QString::fromUtf8(
              m_display.property(m_display.root(), X11Display::AtSpiBus, XCB_GET_PROPERTY_TYPE_ANY));
      }),
      m_keys(m_display)
{
}

X11Display &X11PlatformWindows::quiet()
{
    // m_private is filled whenever m_quiet is, so callers may use it after quiet() even when it
    // failed to open and Qt's connection stands in. The choice is made once and kept.
    if (!m_quiet) {
        m_private.emplace();
        if (m_private->isOpen())
            m_quiet.emplace(m_private->connection(), m_private->root());
        else
            m_quiet.emplace(m_display.connection(), m_display.root());
    }
    return *m_quiet;
}

bool X11PlatformWindows::pointerPosition(ScreenPoint *point)
{
    const bool known = quiet().pointer(point);
    m_private->discardQueuedEvents();
    return known;
}

WindowHandle X11PlatformWindows::windowAt(ScreenPoint point)
{
    auto target = std::make_shared<X11Target>();
    target->point = point;
    target->at = FindWindowAt(m_display, point);
    if (target->at.client == XCB_NONE)
        return WindowHandle(m_display.root(), target);  // the bare desktop
    // Either sign is enough: the id belongs to one of our widgets, or the window's process id is
    // ours.
    target->ownProcess
        = QWidget::find(target->at.client) != nullptr || target->at.pid == QCoreApplication::applicationPid();
    // Never ask our own process over the bus: it would have to answer from
    // this very thread, which is busy waiting for the answer.
    if (!target->ownProcess && target->at.insideClient)
        target->hit = m_atspi.accessibleAt(target->at.pid, point, target->at.clientRect);
    return WindowHandle(target->at.innermost, target);
}

void X11PlatformWindows::setWindowText(const WindowHandle &window, const QString &text)
{
    const X11Target *target = window.target<X11Target>();
    if (!target)
        return;
    const DropFacts facts = target->facts();
    DropRoute route = ChooseDropRoute(facts);
    // The bus is tried before the switch so that a refusal can still change the route: an editable
    // field then gets Keys, one that is not gets Nothing.
    if (route == DropRoute::EditableText && !m_atspi.setTextContents(target->hit.object, text))
        route = RouteAfterEditableTextFailed(facts);

    switch (route) {
    case DropRoute::OwnWidget: setOwnWindowText(*target, text); break;
    case DropRoute::WindowTitle:
        // Both names are written because some window managers read only the older WM_NAME.
        m_display.setTextProperty(target->at.client, X11Display::NetWmName, text.toUtf8());
        m_display.setTextProperty(target->at.client, X11Display::WmName, text.toUtf8());
        break;
    case DropRoute::Keys: pasteByKeys(*target, text); break;
    // For EditableText the text has already been set above.
    case DropRoute::EditableText:
    case DropRoute::Nothing: break;
    }
}

FieldDescription X11PlatformWindows::fieldDescription(const WindowHandle &window)
{
    // Only what the bus found there can be asked; our own widgets are not
    // asked over the bus (see windowAt).
    const X11Target *target = window.target<X11Target>();
    if (!target || !target->hit.answered)
        return {};
    return m_atspi.describe(target->hit.object);
}

void X11PlatformWindows::setOwnWindowText(const X11Target &target, const QString &text)
{
    // Qt finds its widgets by device-independent pixels.
    SetOwnWidgetText(ScreenPixels::fromDevice(QPoint(target.point.x, target.point.y)), target.at.insideClient,
                     QWidget::find(target.at.client), text);
}

void X11PlatformWindows::pasteByKeys(const X11Target &target, const QString &text)
{
    // The clipboard must hold the text before the paste keys go out; an empty text is passed on as
    // a flag.
    PrepareClipboardForPaste(text);
    m_keys.replaceText(target.at, target.point, text.isEmpty());
}

void X11PlatformWindows::raiseWithoutActivating(QWidget *window)
{
    if (!window)
        return;
    QWidget *top = window->window();
    // Tested before visibility because Qt counts a minimized window as visible.
    if (top->isMinimized()) {
        m_raiser.restoreWithoutActivating(quiet(), xcb_window_t(top->winId()));
        m_private->discardQueuedEvents();
        return;
    }
    if (!top->isVisible()) {
        // Shown through Qt's connection, so raised through it too: requests
        // on two connections may reach the server in either order.
        top->setAttribute(Qt::WA_ShowWithoutActivating);
        top->show();
        m_raiser.raiseWithoutActivating(m_display, xcb_window_t(top->winId()));
        return;
    }
    m_raiser.raiseWithoutActivating(quiet(), xcb_window_t(top->winId()));
    m_private->discardQueuedEvents();
}

bool X11PlatformWindows::watchPointerMotion(std::function<void()> moved)
{
    // The new watcher is built before an earlier one is destroyed, so for a moment both exist.
    m_motion = std::make_unique<X11PointerMotion>(std::move(moved));
    return m_motion->isWatching();
}
