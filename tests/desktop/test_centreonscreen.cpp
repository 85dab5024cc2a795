/*
 * Checks that CentreOnScreen puts a window at half the space the screen leaves, in pixels, without
 * showing it. The screen's size and scale come from the recording desktop services, so the
 * expected positions do not depend on the machine's real display.
 */
#include "desktop/centreonscreen.h"
#include "support/recordingdesktopservices.h"

#include <QTest>
#include <QWidget>

class TestCentreOnScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void centresTheOuterSize_data();
    void centresTheOuterSize();
};

void TestCentreOnScreen::centresTheOuterSize_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QPointF>("twipsPerPixel");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("1024 x 768 at 96 dpi") << QSize(1024, 768) << QPointF(15, 15) << QSize(300, 200) << QPoint(362, 284);
    // (1024 - 603) / 2 = 210.5 and (768 - 377) / 2 = 195.5, both expected one half up.
    QTest::newRow("half pixels round") << QSize(1024, 768) << QPointF(15, 15) << QSize(603, 377) << QPoint(211, 196);
    QTest::newRow("192 dpi") << QSize(1920, 1080) << QPointF(7.5, 7.5) << QSize(400, 300) << QPoint(760, 390);
    // (640 - 800) / 2 = -80: the position may be negative and is not held at the screen's edge.
    QTest::newRow("larger than the screen")
        << QSize(640, 480) << QPointF(15, 15) << QSize(800, 500) << QPoint(-80, -10);
}

void TestCentreOnScreen::centresTheOuterSize()
{
    QFETCH(QSize, screen);
    QFETCH(QPointF, twipsPerPixel);
    QFETCH(QSize, window);
    QFETCH(QPoint, expected);
    RecordingDesktopServices desktop;
    desktop.screenPixels = screen;
    desktop.twipsPerPixel = twipsPerPixel;
    QWidget widget;
    widget.resize(window);
    CentreOnScreen(&widget, desktop);
    QCOMPARE(widget.pos(), expected);
    QVERIFY(!widget.isVisible());
}

QTEST_MAIN(TestCentreOnScreen)
#include "test_centreonscreen.moc"
