#include "desktop/pointerpacer.h"

#include <QTest>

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

QTEST_MAIN(TestPointerPacer)
#include "test_pointerpacer.moc"
