/*
 * Checks the conversion between device pixels and Qt's device-independent ones, on screens at
 * scales 1, 1.5 and 2. One table maps device points to independent ones, the other goes the
 * opposite way and then back again, so the two conversions must agree with each other.
 */
#include "desktop/screenpixels.h"

#include <QTest>

class TestScreenPixels : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fromDevice_data();
    void fromDevice();
    void toDeviceLandsInThePixel_data();
    void toDeviceLandsInThePixel();
};

// The expected points are origin + (device - origin) / scale, rounded down. At 1.5x, 1277 / 1.5 =
// 851.3 gives 851; on the second screen (3199 - 1280) / 2 = 959.5 gives 959, and 1280 + 959 =
// 2239. The origin itself is not scaled.
void TestScreenPixels::fromDevice_data()
{
    QTest::addColumn<QPoint>("origin");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QSize>("size");  // device-independent, as Qt rounds it
    QTest::addColumn<QPoint>("device");
    QTest::addColumn<QPoint>("expected");

    const QPoint zero(0, 0);
    QTest::newRow("1x top-right corner") << zero << 1.0 << QSize(1280, 1024) << QPoint(1279, 0) << QPoint(1279, 0);
    QTest::newRow("1x one pixel in") << zero << 1.0 << QSize(1280, 1024) << QPoint(1278, 1) << QPoint(1278, 1);
    // 1280 x 1024 device pixels at 2x: 640 x 512.
    QTest::newRow("2x top-left") << zero << 2.0 << QSize(640, 512) << QPoint(0, 0) << QPoint(0, 0);
    QTest::newRow("2x top-right corner") << zero << 2.0 << QSize(640, 512) << QPoint(1279, 0) << QPoint(639, 0);
    QTest::newRow("2x bottom-right corner") << zero << 2.0 << QSize(640, 512) << QPoint(1279, 1023) << QPoint(639, 511);
    // Device pixels 1278 and 1279 share the independent pixel 639, so a corner is two device
    // pixels wide at 2x.
    QTest::newRow("2x the corner's other half") << zero << 2.0 << QSize(640, 512) << QPoint(1278, 1) << QPoint(639, 0);
    QTest::newRow("2x two pixels in") << zero << 2.0 << QSize(640, 512) << QPoint(1277, 2) << QPoint(638, 1);
    QTest::newRow("2x middle of the top edge") << zero << 2.0 << QSize(640, 512) << QPoint(639, 0) << QPoint(319, 0);
    // 1280 x 1024 at 1.5x: 853.3 x 682.7, which Qt makes 853 x 683.
    QTest::newRow("1.5x bottom-right corner")
        << zero << 1.5 << QSize(853, 683) << QPoint(1279, 1023) << QPoint(852, 682);
    QTest::newRow("1.5x two pixels in") << zero << 1.5 << QSize(853, 683) << QPoint(1277, 1021) << QPoint(851, 680);
    QTest::newRow("1.5x top-left") << zero << 1.5 << QSize(853, 683) << QPoint(1, 1) << QPoint(0, 0);
    // A second screen right of a 1280 wide one: 1920 x 1080 at 2x.
    QTest::newRow("second screen's top-right")
        << QPoint(1280, 0) << 2.0 << QSize(960, 540) << QPoint(3199, 0) << QPoint(2239, 0);
    QTest::newRow("second screen's top-left")
        << QPoint(1280, 0) << 2.0 << QSize(960, 540) << QPoint(1280, 0) << QPoint(1280, 0);
}

void TestScreenPixels::fromDevice()
{
    QFETCH(QPoint, origin);
    QFETCH(double, scale);
    QFETCH(QSize, size);
    QFETCH(QPoint, device);
    QFETCH(QPoint, expected);
    QCOMPARE(ScreenPixels::fromDevice(device, origin, scale, size), expected);
}

// The expected points are the pixel's middle, rounded down: (639 + 0.5) * 2 = 1279, and (852 +
// 0.5) * 1.5 = 1278.75 gives 1278.
void TestScreenPixels::toDeviceLandsInThePixel_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<QPoint>("independent");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("1x") << 1.0 << QPoint(1279, 0) << QPoint(1279, 0);
    QTest::newRow("2x corner") << 2.0 << QPoint(639, 0) << QPoint(1279, 1);
    QTest::newRow("2x middle") << 2.0 << QPoint(320, 256) << QPoint(641, 513);
    QTest::newRow("1.5x corner") << 1.5 << QPoint(852, 682) << QPoint(1278, 1023);
}

// The way back is why the middle matters. At 1.5x the edge of pixel 1 is 1.5, cut to 1, and 1 /
// 1.5 falls in pixel 0; the middle is 2.25, cut to 2, and 2 / 1.5 falls in pixel 1.
void TestScreenPixels::toDeviceLandsInThePixel()
{
    QFETCH(double, scale);
    QFETCH(QPoint, independent);
    QFETCH(QPoint, expected);
    const QPoint device = ScreenPixels::toDevice(independent, QPoint(0, 0), scale);
    QCOMPARE(device, expected);
    // And back: the device pixel lies inside the pixel it came from.
    QCOMPARE(ScreenPixels::fromDevice(device, QPoint(0, 0), scale, QSize(4000, 4000)), independent);
}

QTEST_GUILESS_MAIN(TestScreenPixels)
#include "test_screenpixels.moc"
