/*
 * Runs the timers of QtDesktopServices inside a modal dialog's own event loop. Each test starts a
 * timer whose callback closes the dialog on its third tick there, then blocks in exec(). If ticks
 * stopped while the dialog is open, exec() would not return.
 */
#include "desktop/platformwindows.h"
#include "desktop/qtdesktopservices.h"

#include <QDialog>
#include <QTest>
#include <QTimer>

class TestQtDesktopServices : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void timerTicksWhileAModalDialogIsOpen();
    void pointerTimerTicksAtIntervalsWhereMotionIsNotTold();
};

void TestQtDesktopServices::timerTicksWhileAModalDialogIsOpen()
{
    QtDesktopServices desktop(CreatePlatformWindows());
    int ticks = 0;
    int ticksInDialog = 0;
    QDialog dialog;
    desktop.StartTimer(10, [&] {
        ++ticks;
        // Ticks before the dialog shows are not counted; accept() hides it, so the count stays at
        // 3.
        if (dialog.isVisible() && ++ticksInDialog == 3)
            dialog.accept();
    });
    QTimer::singleShot(0, &dialog, [&] { dialog.open(); });
    dialog.exec();
    QCOMPARE(ticksInDialog, 3);
    QVERIFY(ticks >= 3);
}

// Qt's offscreen platform tells no pointer motion: the pointer timer is then
// a plain timer, inside a modal dialog too, whatever the callback answers.
void TestQtDesktopServices::pointerTimerTicksAtIntervalsWhereMotionIsNotTold()
{
    QtDesktopServices desktop(CreatePlatformWindows());
    int ticksInDialog = 0;
    QDialog dialog;
    desktop.StartPointerTimer(10, [&] {
        if (dialog.isVisible() && ++ticksInDialog == 3)
            dialog.accept();
        // The answer that lets a PointerPacer fall asleep; here the ticks must go on regardless.
        return false;
    });
    QTimer::singleShot(0, &dialog, [&] { dialog.open(); });
    dialog.exec();
    QCOMPARE(ticksInDialog, 3);
}

QTEST_MAIN(TestQtDesktopServices)
#include "test_qtdesktopservices.moc"
