#include "desktop/platformwindows.h"
#include "desktop/qtdesktopservices.h"

#include <QDialog>
#include <QTest>
#include <QTimer>

class TestQtDesktopServices : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void timerTicksWhileAModalDialogIsOpen();
};

void TestQtDesktopServices::timerTicksWhileAModalDialogIsOpen()
{
    QtDesktopServices desktop(CreatePlatformWindows());
    int ticks = 0;
    int ticksInDialog = 0;
    QDialog dialog;
    desktop.StartTimer(10, [&] {
        ++ticks;
        if (dialog.isVisible() && ++ticksInDialog == 3)
            dialog.accept();
    });
    QTimer::singleShot(0, &dialog, [&] { dialog.open(); });
    dialog.exec();
    QCOMPARE(ticksInDialog, 3);
    QVERIFY(ticks >= 3);
}

QTEST_MAIN(TestQtDesktopServices)
#include "test_qtdesktopservices.moc"
