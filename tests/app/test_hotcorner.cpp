#include "core/personaldetails.h"
#include "app/hotcorner.h"
#include "support/recordingdesktopservices.h"
#include "app/talvex.h"

#include <QTest>

class TestHotCorner : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void hit_data();
    void hit();
    void tickRaisesThePaletteWithoutState();
    void tickRaisesAMinimisedPalette();
    void tickGoesOnAtRestOnlyOnACornerPixel_data();
    void tickGoesOnAtRestOnlyOnACornerPixel();
};

Q_DECLARE_METATYPE(HotCorners)

void TestHotCorner::hit_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QPointF>("twipsPerPixel");
    QTest::addColumn<HotCorners>("corners");  // top-left, bottom-left, top-right, bottom-right
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<bool>("raised");

    const QSize xga(1024, 768);
    const QPointF tpp(15, 15);
    const HotCorners all{1, 1, 1, 1};
    const HotCorners none{0, 0, 0, 0};
    QTest::newRow("default: top-right corner") << xga << tpp << HotCorners{} << QPoint(1023, 0) << true;
    QTest::newRow("default: top-left is off") << xga << tpp << HotCorners{} << QPoint(0, 0) << false;
    QTest::newRow("bottom-right of 1024x768") << xga << tpp << all << QPoint(1023, 767) << true;
    QTest::newRow("bottom-left") << xga << tpp << all << QPoint(0, 767) << true;
    QTest::newRow("top-left") << xga << tpp << all << QPoint(0, 0) << true;
    QTest::newRow("one pixel in from bottom-right") << xga << tpp << all << QPoint(1022, 767) << false;
    QTest::newRow("one pixel down from top-right") << xga << tpp << all << QPoint(1023, 1) << false;
    QTest::newRow("off the screen") << xga << tpp << all << QPoint(1024, 768) << false;
    QTest::newRow("all four clear") << xga << tpp << none << QPoint(1023, 767) << false;
    QTest::newRow("greyed counts as clear") << xga << tpp << HotCorners{2, 2, 2, 2} << QPoint(1023, 0) << false;
    QTest::newRow("1920x1080 bottom-right") << QSize(1920, 1080) << tpp << all << QPoint(1919, 1079) << true;
    QTest::newRow("1920x1080, the 1024x768 corner") << QSize(1920, 1080) << tpp << all << QPoint(1023, 767) << false;
    // At 144 dpi: 10 twips per pixel, the same pixels.
    QTest::newRow("144 dpi bottom-right") << QSize(1280, 800) << QPointF(10, 10) << all << QPoint(1279, 799) << true;
}

void TestHotCorner::hit()
{
    QFETCH(QSize, screen);
    QFETCH(QPointF, twipsPerPixel);
    QFETCH(HotCorners, corners);
    QFETCH(QPoint, pointer);
    QFETCH(bool, raised);

    const QSizeF twips(screen.width() * twipsPerPixel.x(), screen.height() * twipsPerPixel.y());
    QCOMPARE(HotCornerHit({pointer.x(), pointer.y()}, twips, twipsPerPixel, corners), raised);
}

void TestHotCorner::tickRaisesThePaletteWithoutState()
{
    RecordingDesktopServices desktop;
    PersonalDetails details;
    TALVEX palette(desktop, details);
    QCOMPARE(desktop.timerIntervals, QList<int>{300});

    desktop.pointer = {1023, 0};
    desktop.clearCalls();
    desktop.tick();
    desktop.tick();  // resting on the corner raises it every tick
    const auto raises = desktop.callsOf("RaiseWithoutActivating");
    QCOMPARE(raises.size(), 2);
    QCOMPARE(raises.first().widget, &palette);

    // The flags are read afresh at every tick.
    details.hotCorners.topRight = 0;
    desktop.clearCalls();
    desktop.tick();
    QCOMPARE(desktop.count("RaiseWithoutActivating"), 0);
    details.hotCorners.bottomLeft = 1;
    desktop.pointer = {0, 767};
    desktop.tick();
    QCOMPARE(desktop.count("RaiseWithoutActivating"), 1);
}

void TestHotCorner::tickRaisesAMinimisedPalette()
{
    // The platform's raise restores a minimised palette without activating
    // it (ShowWindow's SW_SHOWNOACTIVATE on Windows): the hot corner asks for
    // it as for a palette merely hidden behind others.
    RecordingDesktopServices desktop;
    PersonalDetails details;
    TALVEX palette(desktop, details);
    palette.showMinimized();
    QTRY_VERIFY(palette.isMinimized());
    desktop.pointer = {1023, 0};
    desktop.clearCalls();
    desktop.tick();
    const auto raises = desktop.callsOf("RaiseWithoutActivating");
    QCOMPARE(raises.size(), 1);
    QCOMPARE(raises.first().widget, &palette);
}

void TestHotCorner::tickGoesOnAtRestOnlyOnACornerPixel_data()
{
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<bool>("goesOn");
    // On a 1024 x 768 screen; only the top-right corner is enabled. The tick
    // must go on at rest on every corner pixel, enabled or not: a box may be
    // ticked in the dialog while the pointer rests there.
    QTest::newRow("top-right, enabled") << QPoint(1023, 0) << true;
    QTest::newRow("top-left") << QPoint(0, 0) << true;
    QTest::newRow("bottom-left") << QPoint(0, 767) << true;
    QTest::newRow("bottom-right") << QPoint(1023, 767) << true;
    QTest::newRow("one in from top-right") << QPoint(1022, 0) << false;
    QTest::newRow("one down from top-right") << QPoint(1023, 1) << false;
    QTest::newRow("middle") << QPoint(512, 384) << false;
}

void TestHotCorner::tickGoesOnAtRestOnlyOnACornerPixel()
{
    QFETCH(QPoint, pointer);
    QFETCH(bool, goesOn);
    RecordingDesktopServices desktop;
    PersonalDetails details;
    TALVEX palette(desktop, details);
    QCOMPARE(desktop.pointerTimers.size(), 1);
    desktop.pointer = {pointer.x(), pointer.y()};
    desktop.clearCalls();
    desktop.tick();
    QCOMPARE(desktop.keepTicking, QList<bool>{goesOn});
    QCOMPARE(desktop.count("RaiseWithoutActivating"), pointer == QPoint(1023, 0) ? 1 : 0);

    // A box ticked while the pointer rests on its corner works at the next tick.
    if (pointer == QPoint(0, 0)) {
        details.hotCorners.topLeft = 1;
        desktop.tick();
        QCOMPARE(desktop.count("RaiseWithoutActivating"), 1);
    }
}

QTEST_MAIN(TestHotCorner)
#include "test_hotcorner.moc"
