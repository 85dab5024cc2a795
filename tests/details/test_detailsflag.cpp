/*
 * Checks two conversions apart from each other: text to a whole number, and a number to a check
 * state. The _data functions fill tables whose rows Qt Test feeds one by one to the test of the
 * matching name, and the QFETCH names and types there have to agree with the columns. A number
 * outside the three states is therefore a good result of the first step and becomes Clear only in
 * the second.
 */
#include "core/checkstate.h"
#include "core/detailsflag.h"

#include <QTest>

#include <limits>

class TestDetailsFlag : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsLeadingNumber_data();
    void readsLeadingNumber();
    void keepsOnlyCheckStates_data();
    void keepsOnlyCheckStates();
};

void TestDetailsFlag::readsLeadingNumber_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("number");
    QTest::newRow("1") << "1" << 1;
    QTest::newRow("blanks around 1") << " 1 " << 1;
    QTest::newRow("tabs around 1") << "\t1\t" << 1;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("only blanks") << "  \t " << 0;
    QTest::newRow("0") << "0" << 0;
    // Halves go to the even neighbour: 1.5 and 2.5 both give 2, where rounding away from zero
    // would make the second 3.
    QTest::newRow("1.5 rounds to even 2") << "1.5" << 2;
    QTest::newRow("2.5 rounds to even 2") << "2.5" << 2;
    QTest::newRow("0.5 rounds to even 0") << "0.5" << 0;
    QTest::newRow("-0.5 rounds to even 0") << "-0.5" << 0;
    QTest::newRow("-1.5 rounds to even -2") << "-1.5" << -2;
    QTest::newRow("0.51 rounds up") << "0.51" << 1;
    QTest::newRow("1.49 rounds down") << "1.49" << 1;
    QTest::newRow("x1: no number") << "x1" << 0;
    QTest::newRow("1x: up to the x") << "1x" << 1;
    // Blanks are dropped even between digits, so this is 12 and not 1.
    QTest::newRow("blanks inside the number") << "1 2" << 12;
    QTest::newRow("blank after the point") << " 0 . 6" << 1;
    QTest::newRow("second point ends it") << "1.2.9" << 1;
    QTest::newRow("sign") << "+1" << 1;
    QTest::newRow("lone sign") << "-" << 0;
    QTest::newRow("lone point") << "." << 0;
    QTest::newRow("leading point") << ".9" << 1;
    QTest::newRow("trailing point") << "1." << 1;
    QTest::newRow("exponent") << "1e1" << 10;
    // 15E-1 is 1.5, so the exponent counts before the rounding to even.
    QTest::newRow("negative exponent") << "15E-1" << 2;
    QTest::newRow("exponent without digits ends before the e") << "1e" << 1;
    QTest::newRow("exponent sign without digits") << "1e+x" << 1;
    QTest::newRow("full-width digit is no digit") << "１" << 0;
    QTest::newRow("overflow clamps") << "1e400" << std::numeric_limits<int>::max();
    QTest::newRow("negative overflow clamps") << "-99999999999" << std::numeric_limits<int>::min();
    QTest::newRow("thousands of digits") << QString(5000, u'9') << std::numeric_limits<int>::max();
}

void TestDetailsFlag::readsLeadingNumber()
{
    QFETCH(QString, line);
    QFETCH(int, number);
    QCOMPARE(ReadFlagNumber(line), number);
}

void TestDetailsFlag::keepsOnlyCheckStates_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("state");
    QTest::newRow("clear") << 0 << CheckState::Clear;
    QTest::newRow("ticked") << 1 << CheckState::Ticked;
    QTest::newRow("greyed") << 2 << CheckState::Greyed;
    // An unknown number falls back to Clear, not to the nearest state, so 3 does not become
    // Greyed.
    QTest::newRow("3") << 3 << CheckState::Clear;
    QTest::newRow("-1") << -1 << CheckState::Clear;
    QTest::newRow("huge") << std::numeric_limits<int>::max() << CheckState::Clear;
}

void TestDetailsFlag::keepsOnlyCheckStates()
{
    QFETCH(int, number);
    QFETCH(int, state);
    QCOMPARE(FlagState(number), state);
}

QTEST_APPLESS_MAIN(TestDetailsFlag)
#include "test_detailsflag.moc"
