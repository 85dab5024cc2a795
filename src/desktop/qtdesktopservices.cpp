#include "desktop/qtdesktopservices.h"

#include "desktop/platformwindows.h"
#include "desktop/pointerpacer.h"
#include "desktop/screenpixels.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <optional>

namespace {
constexpr double TwipsPerInch = 1440.0;

QScreen *primaryScreen()
{
    return QGuiApplication::primaryScreen();
}
}  // namespace

QtDesktopServices::QtDesktopServices(std::unique_ptr<PlatformWindows> platform, QObject *parent)
    : QObject(parent), m_platform(std::move(platform))
{
}

QtDesktopServices::~QtDesktopServices() = default;

void QtDesktopServices::SetClipboardText(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
}

ScreenPoint QtDesktopServices::GetPointerPosition()
{
    // The platform reads device pixels; the screen's size and twips per
    // pixel are device-independent, as Qt's own cursor position is.
    ScreenPoint device;
    const QPoint pos
        = m_platform->pointerPosition(&device) ? ScreenPixels::fromDevice(QPoint(device.x, device.y)) : QCursor::pos();
    return {pos.x(), pos.y()};
}

WindowHandle QtDesktopServices::WindowAtPoint(ScreenPoint point)
{
    const QPoint device = ScreenPixels::toDevice(QPoint(point.x, point.y));
    return m_platform->windowAt({device.x(), device.y()});
}

void QtDesktopServices::SetForeignWindowText(const WindowHandle &window, const QString &text)
{
    m_platform->setWindowText(window, text);
}

FieldDescription QtDesktopServices::ForeignFieldDescription(const WindowHandle &window)
{
    return m_platform->fieldDescription(window);
}

void QtDesktopServices::RaiseWithoutActivating(QWidget *window)
{
    m_platform->raiseWithoutActivating(window);
}

bool QtDesktopServices::SystemDragCarriesDrop()
{
    return m_platform->systemDragCarriesDrop();
}

QSizeF QtDesktopServices::ScreenSizeTwips()
{
    QScreen *screen = primaryScreen();
    if (!screen)
        return {};
    const QPointF tpp = TwipsPerPixel();
    const QSize pixels = screen->geometry().size();
    return {pixels.width() * tpp.x(), pixels.height() * tpp.y()};
}

QPointF QtDesktopServices::TwipsPerPixel()
{
    QScreen *screen = primaryScreen();
    if (!screen || screen->logicalDotsPerInchX() <= 0 || screen->logicalDotsPerInchY() <= 0)
        return {15.0, 15.0};
    return {TwipsPerInch / screen->logicalDotsPerInchX(), TwipsPerInch / screen->logicalDotsPerInchY()};
}

void QtDesktopServices::SetDragPointer(const QImage &icon)
{
    const QPixmap pixmap = QPixmap::fromImage(icon);
    const QCursor cursor(pixmap, pixmap.width() / 2, pixmap.height() / 2);
    if (m_dragPointerSet)
        QGuiApplication::changeOverrideCursor(cursor);
    else
        QGuiApplication::setOverrideCursor(cursor);
    m_dragPointerSet = true;
}

void QtDesktopServices::RestorePointer()
{
    if (!m_dragPointerSet)
        return;
    QGuiApplication::restoreOverrideCursor();
    m_dragPointerSet = false;
}

int QtDesktopServices::ShowMessage(const QString &text, int style)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(QStringLiteral("Talvex"));
    box.setText(text);
    switch (style & 0x70) {
    case MessageStyle::Critical: box.setIcon(QMessageBox::Critical); break;
    case MessageStyle::Question: box.setIcon(QMessageBox::Question); break;
    case MessageStyle::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case MessageStyle::Information: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    if ((style & 0x7) == MessageStyle::RetryQuitStay) {
        QPushButton *retry = box.addButton(QStringLiteral("再試行"), QMessageBox::AcceptRole);
        QPushButton *quit = box.addButton(QStringLiteral("保存せずに終了"), QMessageBox::DestructiveRole);
        QPushButton *stay = box.addButton(QStringLiteral("戻る"), QMessageBox::RejectRole);
        box.setDefaultButton(retry);
        box.setEscapeButton(stay);  // Esc or the close box loses nothing
        box.exec();
        return box.clickedButton() == retry ? MessageButton::Retry
            : box.clickedButton() == quit   ? MessageButton::QuitUnsaved
                                            : MessageButton::Stay;
    }
    if ((style & 0x7) == MessageStyle::OkCancel) {
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    box.setDefaultButton(QMessageBox::Ok);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    if (auto *cancel = box.button(QMessageBox::Cancel))
        cancel->setText(QStringLiteral("キャンセル"));
    return box.exec() == QMessageBox::Ok ? MessageButton::Ok : MessageButton::Cancel;
}

void QtDesktopServices::StartTimer(int intervalMs, std::function<void()> callback)
{
    // A QTimer keeps firing inside the nested event loop of a modal dialog.
    auto *timer = new QTimer(this);
    timer->setInterval(intervalMs);
    timer->setTimerType(Qt::CoarseTimer);
    connect(timer, &QTimer::timeout, this, std::move(callback));
    timer->start();
}

void QtDesktopServices::StartPointerTimer(int intervalMs, std::function<bool()> callback)
{
    // Its QTimer and the platform's socket notifier work inside a modal
    // dialog's event loop too.
    auto *pacer = new PointerPacer(intervalMs, std::move(callback), this);
    // The platform's watch (a connection and an extension of its own) is
    // set up after the first interval, out of the way of the start; the
    // pacer ticks on its interval until then.
    pacer->tickForever();
    QTimer::singleShot(intervalMs, pacer, [this, pacer] {
        if (!m_platform->watchPointerMotion([pacer] { pacer->pointerMoved(); }))
            return;
        // A pointer a program warps (remote desktops, keynav, xdotool) makes
        // no motion events: at rest, a look every 2.5 seconds finds where it
        // went. Each look is a timer's wake-up and a reply's: under one a second.
        pacer->checkWhileAsleep(2500, [this, last = std::optional<ScreenPoint>()]() mutable {
            const ScreenPoint now = GetPointerPosition();
            const bool moved = last && *last != now;
            last = now;
            return moved;
        });
        pacer->moveTold();
    });
}

QDate QtDesktopServices::Today()
{
    return QDate::currentDate();
}

QString QtDesktopServices::ProgramFolder()
{
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
}
