#include "desktop/platformwindows.h"

#include <QLineEdit>
#include <QTest>

// On Qt's offscreen platform (every widget test's) the layer must do
// nothing at all, and above all not reach for a display.
class TestLinuxPlatformWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void offscreenReachesNoOtherProgram();
};

void TestLinuxPlatformWindows::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
}

void TestLinuxPlatformWindows::offscreenReachesNoOtherProgram()
{
    // A display that would hang or fail any connection made to it.
    qputenv("DISPLAY", ":9999");
    const auto windows = CreatePlatformWindows();
    QVERIFY(windows);

    ScreenPoint point{5, 6};
    QVERIFY(!windows->pointerPosition(&point));
    QCOMPARE(point, (ScreenPoint{5, 6}));
    const WindowHandle handle = windows->windowAt({10, 10});
    QVERIFY(handle.isNull());

    QLineEdit field(QStringLiteral("old"));
    field.show();
    windows->setWindowText(handle, QStringLiteral("山田　花子"));
    QCOMPARE(field.text(), QStringLiteral("old"));
    windows->raiseWithoutActivating(&field);
    QVERIFY(field.isVisible());
}

QTEST_MAIN(TestLinuxPlatformWindows)
#include "test_linuxplatformwindows.moc"
