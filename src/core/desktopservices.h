#pragma once

#include "core/fieldform.h"

#include <QDate>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QImage;
class QWidget;

// A point on the screen in pixels, origin at the screen's top-left corner;
// device-independent pixels, as Qt and TwipsPerPixel count them.
struct ScreenPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const ScreenPoint &, const ScreenPoint &) = default;
};

// What a platform found under the pointer, beyond the bare window id
// (an accessible object, the point it was found at, ...). Each backend
// derives its own and reads it back in SetForeignWindowText.
class WindowTarget {
public:
    virtual ~WindowTarget() = default;
};

// A window of any program: the native id (HWND, X11 window) plus whatever
// the platform needs to reach the thing under the pointer later.
class WindowHandle {
public:
    WindowHandle() = default;
    explicit WindowHandle(std::uintptr_t nativeId, std::shared_ptr<const WindowTarget> target = {})
        : m_id(nativeId), m_target(std::move(target))
    {
    }

    std::uintptr_t nativeId() const { return m_id; }
    bool isNull() const { return m_id == 0 && !m_target; }

    template<class T> const T *target() const { return dynamic_cast<const T *>(m_target.get()); }

    friend bool operator==(const WindowHandle &a, const WindowHandle &b)
    {
        return a.m_id == b.m_id && a.m_target == b.m_target;
    }

private:
    std::uintptr_t m_id = 0;
    std::shared_ptr<const WindowTarget> m_target;
};

// Message box styles: buttons plus icon, as the message box API numbers them;
// ShowMessage takes one of the buttons plus (|) one of the icons.
namespace MessageStyle {
enum Style : int {
    Ok = 0,
    OkCancel = 1,
    RetryQuitStay = 2,  // a save at exit failed: 再試行 (the default), 保存せずに終了, 戻る
    Critical = 16,
    Question = 32,
    Exclamation = 48,
    Information = 64,
};
}  // namespace MessageStyle

// Buttons ShowMessage reports.
namespace MessageButton {
enum Button : int {
    Ok = 1,
    Cancel = 2,
    QuitUnsaved = 3,  // 保存せずに終了
    Retry = 4,        // 再試行
    Stay = 5,         // 戻る: the program runs on
};
}  // namespace MessageButton

// The seam between the program's logic and the window system. Everything is
// called from the user-interface thread only.
class DesktopServices {
public:
    virtual ~DesktopServices() = default;

    virtual void SetClipboardText(const QString &text) = 0;
    virtual ScreenPoint GetPointerPosition() = 0;
    virtual WindowHandle WindowAtPoint(ScreenPoint point) = 0;
    virtual void SetForeignWindowText(const WindowHandle &window, const QString &text) = 0;
    // What the field at window says about itself, where its program tells.
    virtual FieldDescription ForeignFieldDescription(const WindowHandle &window)
    {
        (void)window;
        return {};
    }
    virtual void RaiseWithoutActivating(QWidget *window) = 0;
    // True where a dragged row travels as the window system's own drag and
    // drop instead of being sent to the window under the pointer.
    virtual bool SystemDragCarriesDrop() = 0;

    // Screen width and height in twips; twips per pixel in x and y.
    virtual QSizeF ScreenSizeTwips() = 0;
    virtual QPointF TwipsPerPixel() = 0;

    virtual void SetDragPointer(const QImage &icon) = 0;
    virtual void RestorePointer() = 0;

    // A modal message box captioned "Talvex"; returns the MessageButton pressed.
    virtual int ShowMessage(const QString &text, int style) = 0;

    // Runs callback every intervalMs on the UI thread, also while a modal
    // dialog is open, until the program ends.
    virtual void StartTimer(int intervalMs, std::function<void()> callback) = 0;
    // The same for a callback that matters only when the pointer moves: where
    // the platform tells pointer motion, it sleeps while the pointer rests,
    // runs within intervalMs of a move, and keeps running every intervalMs as
    // long as the callback returns true. Elsewhere it runs every intervalMs.
    virtual void StartPointerTimer(int intervalMs, std::function<bool()> callback) = 0;

    virtual QDate Today() = 0;

    // The folder of the executable, without a guaranteed trailing separator.
    virtual QString ProgramFolder() = 0;
};
