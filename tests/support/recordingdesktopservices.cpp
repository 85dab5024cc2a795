/*
 * Answers the program from plain members that the test fills in, and appends a Call to the log in
 * each method that the program calls here. Timers never run by themselves: starting one stores its
 * callback until tick() calls it. The log keeps the order of the calls, which operations() and
 * callsOf() preserve.
 */
#include "support/recordingdesktopservices.h"

#include <QTemporaryDir>

RecordingDesktopServices::RecordingDesktopServices() : m_ownFolder(std::make_unique<QTemporaryDir>())
{
    programFolder = m_ownFolder->path();
}

// Defaulted here because the unique_ptr needs the complete QTemporaryDir to delete it.
RecordingDesktopServices::~RecordingDesktopServices() = default;

QStringList RecordingDesktopServices::operations() const
{
    QStringList names;
    for (const Call &call : calls)
        names << call.operation;
    return names;
}

QList<RecordingDesktopServices::Call> RecordingDesktopServices::callsOf(const QString &operation) const
{
    QList<Call> found;
    for (const Call &call : calls)
        if (call.operation == operation)
            found << call;
    return found;
}

void RecordingDesktopServices::tick()
{
    // A copy, since a callback may start another timer and so append to the list being walked;
    // that one first runs at the next tick.
    const auto current = timers;
    for (const auto &callback : current)
        callback();
    // Copied only now, so a pointer timer started by a callback above already runs in this tick.
    const auto pointerCurrent = pointerTimers;
    keepTicking.clear();
    for (const auto &callback : pointerCurrent)
        keepTicking.append(callback());
}

void RecordingDesktopServices::SetClipboardText(const QString &text)
{
    clipboard = text;
    record({QStringLiteral("SetClipboardText"), text});
}

ScreenPoint RecordingDesktopServices::GetPointerPosition()
{
    record({.operation = QStringLiteral("GetPointerPosition"), .point = pointer});
    return pointer;
}

WindowHandle RecordingDesktopServices::WindowAtPoint(ScreenPoint point)
{
    // Only the exact point matches: with a window set at (10, 20), asking for (11, 20) gives a
    // default handle.
    const WindowHandle found = windows.value({point.x, point.y});
    record({.operation = QStringLiteral("WindowAtPoint"), .window = found, .point = point});
    return found;
}

FieldDescription RecordingDesktopServices::ForeignFieldDescription(const WindowHandle &window)
{
    record({.operation = QStringLiteral("ForeignFieldDescription"), .window = window});
    return fields.value(window.nativeId());
}

void RecordingDesktopServices::SetForeignWindowText(const WindowHandle &window, const QString &text)
{
    record({.operation = QStringLiteral("SetForeignWindowText"), .text = text, .window = window});
}

void RecordingDesktopServices::RaiseWithoutActivating(QWidget *window)
{
    record({.operation = QStringLiteral("RaiseWithoutActivating"), .widget = window});
}

QSizeF RecordingDesktopServices::ScreenSizeTwips()
{
    record({QStringLiteral("ScreenSizeTwips")});
    // With the defaults, 1024 x 768 pixels at 15 twips make 15360 x 11520.
    return {screenPixels.width() * twipsPerPixel.x(), screenPixels.height() * twipsPerPixel.y()};
}

QPointF RecordingDesktopServices::TwipsPerPixel()
{
    record({QStringLiteral("TwipsPerPixel")});
    return twipsPerPixel;
}

void RecordingDesktopServices::SetDragPointer(const QImage &icon)
{
    dragPointerSet = true;
    if (onDragPointer)
        onDragPointer(icon);
    record({QStringLiteral("SetDragPointer")});
}

void RecordingDesktopServices::RestorePointer()
{
    dragPointerSet = false;
    record({QStringLiteral("RestorePointer")});
}

int RecordingDesktopServices::ShowMessage(const QString &text, int style)
{
    // Recorded before the hook runs, so calls made while the message is up follow it in the log.
    // The answer is taken afterwards, so the hook can still supply it.
    record({QStringLiteral("ShowMessage"), text, style});
    if (whileMessageShown)
        whileMessageShown();
    return messageAnswers.isEmpty() ? MessageButton::Ok : messageAnswers.takeFirst();
}

void RecordingDesktopServices::StartTimer(int intervalMs, std::function<void()> callback)
{
    timers.append(std::move(callback));
    timerIntervals.append(intervalMs);
    record({QStringLiteral("StartTimer"), QString(), intervalMs});
}

void RecordingDesktopServices::StartPointerTimer(int intervalMs, std::function<bool()> callback)
{
    pointerTimers.append(std::move(callback));
    // Shared with StartTimer: after one plain timer, the first pointer timer has its callback at
    // index 0 but its interval at index 1.
    timerIntervals.append(intervalMs);
    record({QStringLiteral("StartPointerTimer"), QString(), intervalMs});
}

QDate RecordingDesktopServices::Today()
{
    record({QStringLiteral("Today")});
    return today;
}

QString RecordingDesktopServices::ProgramFolder()
{
    record({QStringLiteral("ProgramFolder")});
    return programFolder;
}
