#include "desktop/linux/waylandsession.h"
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
    void waylandSession_data();
    void waylandSession();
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
    // Offscreen drops nothing anywhere, also where a Wayland display is named.
    QVERIFY(!windows->systemDragCarriesDrop());
    qputenv("WAYLAND_DISPLAY", "wayland-0");
    QVERIFY(!CreatePlatformWindows()->systemDragCarriesDrop());
    qunsetenv("WAYLAND_DISPLAY");
}

void TestLinuxPlatformWindows::waylandSession_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<bool>("waylandDisplay");
    QTest::addColumn<bool>("wayland");
    QTest::newRow("Wayland") << "wayland" << true << true;
    QTest::newRow("Wayland, EGL") << "wayland-egl" << true << true;
    QTest::newRow("XWayland") << "xcb" << true << true;
    QTest::newRow("X11") << "xcb" << false << false;
    QTest::newRow("offscreen under Wayland") << "offscreen" << true << false;
    QTest::newRow("minimal") << "minimal" << false << false;
}

void TestLinuxPlatformWindows::waylandSession()
{
    QFETCH(QString, platform);
    QFETCH(bool, waylandDisplay);
    QFETCH(bool, wayland);
    QCOMPARE(IsWaylandSession(platform, waylandDisplay), wayland);
}

QTEST_MAIN(TestLinuxPlatformWindows)
#include "test_linuxplatformwindows.moc"
