#include "desktop/pointerpacer.h"

#include <QTest>
#include <QTimer>

// The pacer of the hot corners' tick: asleep while the pointer rests, awake
// while it moves or while the tick asks to go on. The counts below follow
// from the order of moves and ticks, not from how fast the machine is.
class TestPointerPacer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sleepsUntilTheFirstMove();
    void aMoveTicksAtOnceThenSleepsAtRest();
    void movesWhileAwakeWaitForTheNextInterval();
    void goesOnAtRestWhileTheTickAsks();
    void tickForeverNeedsNoMoves();
    void asleepItAsksForUntoldMoves();
};

namespace {
constexpr int Interval = 20;

// Long enough for several intervals to pass.
void waitIntervals(int n)
{
    QTest::qWait(n * Interval);
}
}  // namespace

void TestPointerPacer::sleepsUntilTheFirstMove()
{
    int ticks = 0;
    PointerPacer pacer(Interval, [&] {
        ++ticks;
        return false;
    });
    waitIntervals(5);
    QCOMPARE(ticks, 0);
    QVERIFY(pacer.isAsleep());
}

void TestPointerPacer::aMoveTicksAtOnceThenSleepsAtRest()
{
    int ticks = 0;
    PointerPacer pacer(Interval, [&] {
        ++ticks;
        return false;
    });
    pacer.pointerMoved();
    QCOMPARE(ticks, 1);  // at once, not an interval later
    QVERIFY(!pacer.isAsleep());
    QTRY_VERIFY(pacer.isAsleep());
    QCOMPARE(ticks, 1);  // nothing moved since: the interval passed without a tick
    waitIntervals(5);
    QCOMPARE(ticks, 1);

    pacer.pointerMoved();  // and it wakes again
    QCOMPARE(ticks, 2);
}

void TestPointerPacer::movesWhileAwakeWaitForTheNextInterval()
{
    int ticks = 0;
    PointerPacer pacer(Interval, [&] {
        ++ticks;
        return false;
    });
    pacer.pointerMoved();
    pacer.pointerMoved();
    pacer.pointerMoved();
    QCOMPARE(ticks, 1);      // a burst of moves is one tick now...
    QTRY_COMPARE(ticks, 2);  // ...and one at the next interval
    QTRY_VERIFY(pacer.isAsleep());
    QCOMPARE(ticks, 2);
}

void TestPointerPacer::goesOnAtRestWhileTheTickAsks()
{
    int ticks = 0;
    bool onCorner = true;
    PointerPacer pacer(Interval, [&] {
        ++ticks;
        return onCorner;
    });
    pacer.pointerMoved();
    QTRY_VERIFY(ticks >= 4);  // no moves, yet it goes on
    QVERIFY(!pacer.isAsleep());
    onCorner = false;
    QTRY_VERIFY(pacer.isAsleep());
    const int stopped = ticks;
    waitIntervals(5);
    QCOMPARE(ticks, stopped);
}

void TestPointerPacer::tickForeverNeedsNoMoves()
{
    int ticks = 0;
    PointerPacer pacer(Interval, [&] {
        ++ticks;
        return false;
    });
    pacer.tickForever();
    QTRY_VERIFY(ticks >= 4);
    QVERIFY(!pacer.isAsleep());
}

// A move no motion event tells (a warped pointer) is found by asking while
// asleep, also one made between the last tick and falling asleep.
void TestPointerPacer::asleepItAsksForUntoldMoves()
{
    int ticks = 0;
    bool onCorner = false;
    bool warped = false;
    int warpAfterTick = -1;  // a warp right after that tick
    PointerPacer pacer(Interval, [&] {
        ++ticks;
        if (ticks == warpAfterTick)
            QTimer::singleShot(0, [&] { warped = true; });
        return onCorner;
    });
    int asked = 0;
    pacer.checkWhileAsleep(Interval, [&] {
        ++asked;
        const bool moved = warped;
        warped = false;
        return moved;
    });
    QTRY_VERIFY(asked >= 3);
    QCOMPARE(ticks, 0);  // asked, but nothing moved
    QVERIFY(pacer.isAsleep());

    warped = true;
    onCorner = true;  // warped onto a corner: the tick goes on there
    QTRY_VERIFY(ticks >= 4);
    QVERIFY(!pacer.isAsleep());
    onCorner = false;  // and warped away again: asleep
    QTRY_VERIFY(pacer.isAsleep());
    const int stopped = ticks;
    waitIntervals(5);
    QCOMPARE(ticks, stopped);

    // Woken by a told move, then warped right after its tick: the warp is
    // not taken for where the pointer rests, another tick looks.
    warpAfterTick = ticks + 1;
    pacer.pointerMoved();
    QCOMPARE(ticks, stopped + 1);
    QTRY_COMPARE(ticks, stopped + 2);
    QTRY_VERIFY(pacer.isAsleep());
    waitIntervals(5);
    QCOMPARE(ticks, stopped + 2);
}

QTEST_MAIN(TestPointerPacer)
#include "test_pointerpacer.moc"
