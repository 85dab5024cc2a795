#include "core/handover.h"

#include "core/win32.h"

// A message-only window of the holder's receives the request; Qt's event
// loop dispatches its messages like those of any window of the thread.

namespace {

constexpr wchar_t WindowClass[] = L"TalvexHandOver";

UINT raiseMessage()
{
    static const UINT message = ::RegisterWindowMessageW(L"TalvexRaisePalette");
    return message;
}

// The installer's (resources/windows/installer.nsi), which finds the window
// by its class and the program it belongs to.
UINT endMessage()
{
    static const UINT message = ::RegisterWindowMessageW(L"TalvexEndPalette");
    return message;
}

LRESULT CALLBACK handOverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const bool raise = message == raiseMessage() && raiseMessage() != 0;
    if (raise || (message == endMessage() && endMessage() != 0)) {
        auto *listener = reinterpret_cast<HandOverListener *>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        if (listener && raise)
            Q_EMIT listener->raiseRequested();
        else if (listener)
            Q_EMIT listener->endRequested();
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

struct HandOverListener::Impl {
    HWND window = nullptr;
};

HandOverListener::HandOverListener(QObject *parent) : QObject(parent), d(std::make_unique<Impl>()) {}

HandOverListener::~HandOverListener()
{
    if (d->window)
        ::DestroyWindow(d->window);
}

QByteArray HandOverListener::listen(const QString &)
{
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = handOverProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = WindowClass;
    ::RegisterClassW(&windowClass);  // fails harmlessly when already registered
    d->window = ::CreateWindowExW(0, WindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
    if (!d->window || raiseMessage() == 0) {
        m_problem = QStringLiteral("no message window (error %1)").arg(::GetLastError());
        return {};
    }
    ::SetWindowLongPtrW(d->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // Messages from lower integrity levels too (a start from an unelevated Explorer).
    ::ChangeWindowMessageFilterEx(d->window, raiseMessage(), MSGFLT_ALLOW, nullptr);
    ::ChangeWindowMessageFilterEx(d->window, endMessage(), MSGFLT_ALLOW, nullptr);
    return QByteArray::number(quint64(reinterpret_cast<quintptr>(d->window)));
}

bool SendHandOver(const FolderLock::Holder &holder)
{
    bool ok = false;
    const HWND window = reinterpret_cast<HWND>(quintptr(holder.address.toULongLong(&ok)));
    if (!ok || !window || raiseMessage() == 0)
        return false;
    // The number must still name the holder's own window.
    wchar_t className[32] = {};
    DWORD processId = 0;
    ::GetWindowThreadProcessId(window, &processId);
    if (::GetClassNameW(window, className, 32) == 0 || wcscmp(className, WindowClass) != 0
        || qint64(processId) != holder.processId)
        return false;
    // This start was the user's doing, so it may hand the foreground on.
    ::AllowSetForegroundWindow(processId);
    return ::PostMessageW(window, raiseMessage(), 0, 0);
}
