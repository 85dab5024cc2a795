#pragma once

#include "core/desktopservices.h"

#include <QList>
#include <QMap>
#include <QStringList>

#include <functional>
#include <memory>

class QImage;
class QTemporaryDir;

// A DesktopServices for tests: the test sets the pointer, the screen, the
// windows under points and the answers to messages; every call is recorded.
class RecordingDesktopServices final : public DesktopServices {
public:
    RecordingDesktopServices();
    ~RecordingDesktopServices() override;

    struct Call {
        QString operation;  // "SetClipboardText", "SetForeignWindowText", ...
        QString text;       // text passed, if any
        int number = 0;     // style, interval, ...
        WindowHandle window;
        ScreenPoint point;
        QWidget *widget = nullptr;
    };

    // What the test sets.
    ScreenPoint pointer;
    QSize screenPixels{1024, 768};
    QPointF twipsPerPixel{15.0, 15.0};
    QMap<QPair<int, int>, WindowHandle> windows;    // by point; null elsewhere
    QMap<std::uintptr_t, FieldDescription> fields;  // what each window's field says of itself
    QList<int> messageAnswers;                      // answered in turn; Ok when empty
    // Runs while a message is up, as whatever a message box's event loop
    // handles would.
    std::function<void()> whileMessageShown;
    QDate today{1997, 9, 25};
    // A folder of this fake's own, removed with it, so that no two tests
    // share data files; tests that need another folder set it.
    QString programFolder;
    bool systemDragCarriesDrop = false;  // a Wayland session

    // What the program did.
    QList<Call> calls;
    QString clipboard;
    bool dragPointerSet = false;
    std::function<void(const QImage &)> onDragPointer;  // sees each drag pointer set
    QList<std::function<void()>> timers;
    QList<std::function<bool()>> pointerTimers;
    QList<int> timerIntervals;  // of both kinds, in the order started
    QList<bool> keepTicking;    // what each pointer timer answered at the last tick

    QStringList operations() const;
    QList<Call> callsOf(const QString &operation) const;
    int count(const QString &operation) const { return int(callsOf(operation).size()); }
    void clearCalls() { calls.clear(); }

    // Runs every started timer's callback once, as one tick; the pointer
    // timers too, as if the pointer had just moved.
    void tick();

    void SetClipboardText(const QString &text) override;
    ScreenPoint GetPointerPosition() override;
    WindowHandle WindowAtPoint(ScreenPoint point) override;
    void SetForeignWindowText(const WindowHandle &window, const QString &text) override;
    FieldDescription ForeignFieldDescription(const WindowHandle &window) override;
    void RaiseWithoutActivating(QWidget *window) override;
    bool SystemDragCarriesDrop() override { return systemDragCarriesDrop; }
    QSizeF ScreenSizeTwips() override;
    QPointF TwipsPerPixel() override;
    void SetDragPointer(const QImage &icon) override;
    void RestorePointer() override;
    int ShowMessage(const QString &text, int style) override;
    void StartTimer(int intervalMs, std::function<void()> callback) override;
    void StartPointerTimer(int intervalMs, std::function<bool()> callback) override;
    QDate Today() override;
    QString ProgramFolder() override;

private:
    void record(Call call) { calls.append(std::move(call)); }

    std::unique_ptr<QTemporaryDir> m_ownFolder;
};
