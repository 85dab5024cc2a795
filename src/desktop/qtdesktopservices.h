/*
 * Gives code that knows only the DesktopServices interface a Qt object to call through it. The
 * platform layer is handed in at construction and owned from then on, while the object itself can
 * be owned by a QObject parent.
 */
#pragma once

#include "core/desktopservices.h"

#include <QObject>

#include <memory>

class PlatformWindows;

// The desktop services of a running program: Qt for everything ordinary,
// the platform layer for what reaches other programs.
class QtDesktopServices final : public QObject, public DesktopServices {
    Q_OBJECT
public:
    explicit QtDesktopServices(std::unique_ptr<PlatformWindows> platform, QObject *parent = nullptr);
    // Defined out of line because PlatformWindows is only declared here, and unique_ptr can delete
    // it only where the type is complete.
    ~QtDesktopServices() override;

    void SetClipboardText(const QString &text) override;
    ScreenPoint GetPointerPosition() override;
    WindowHandle WindowAtPoint(ScreenPoint point) override;
    void SetForeignWindowText(const WindowHandle &window, const QString &text) override;
    FieldDescription ForeignFieldDescription(const WindowHandle &window) override;
    void RaiseWithoutActivating(QWidget *window) override;
    bool SystemDragCarriesDrop() override;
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
    std::unique_ptr<PlatformWindows> m_platform;
    bool m_dragPointerSet = false;
};
