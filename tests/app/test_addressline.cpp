/*
 * Checks the two routines that work on the palette without widgets: ComposeAddressLine, which
 * joins the ticked parts into row 7 and may select it, and AdvanceSelection, which moves the
 * selection on. Both run on an in-memory palette whose fields the tests set and read directly.
 */
#include "app/addressline.h"
#include "support/memorypalette.h"

#include <QTest>

class TestAddressLine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void compose_data();
    void compose();
    void untickingAllButTheMarkKeepsTheSelection();
    void advance_data();
    void advance();
};

using States = std::array<int, AddressPart::Count>;
// Lets QTest carry the array through a data column to QFETCH.
Q_DECLARE_METATYPE(States)

void TestAddressLine::compose_data()
{
    QTest::addColumn<States>("states");  // by part: code, prefecture, city, line 1, line 2, mark
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("selected");  // the palette had row 2 selected

    QTest::newRow("no box ticked") << States{0, 0, 0, 0, 0, 0} << QString() << 2;
    QTest::newRow("only the mark") << States{0, 0, 0, 0, 0, 1} << u"〒"_qs << 2;
    // The mark is the last state but the first character of the line. The prefecture's 0 leaves
    // 東京都 out, and a ticked part other than the mark moves the selection from 2 to 7.
    QTest::newRow("mark, code, city, line 1, line 2")
        << States{1, 0, 1, 1, 1, 1} << u"〒100-0001千代田区千代田１－１サンプルビル１０１号"_qs << 7;
    QTest::newRow("prefecture alone") << States{0, 1, 0, 0, 0, 0} << u"東京都"_qs << 7;
    // 2 is the greyed state: just the prefecture, at 1, reaches the line.
    QTest::newRow("greyed boxes count as clear") << States{2, 1, 2, 0, 0, 2} << u"東京都"_qs << 7;
    QTest::newRow("all greyed") << States{2, 2, 2, 2, 2, 2} << QString() << 2;
    QTest::newRow("line 2 alone") << States{0, 0, 0, 0, 1, 0} << u"サンプルビル１０１号"_qs << 7;
    QTest::newRow("line 2 and the mark") << States{0, 0, 0, 0, 1, 1} << u"〒サンプルビル１０１号"_qs << 7;
}

void TestAddressLine::compose()
{
    QFETCH(States, states);
    QFETCH(QString, line);
    QFETCH(int, selected);

    MemoryPalette palette;
    palette.selected = 2;
    palette.states = states;
    ComposeAddressLine(palette);
    QCOMPARE(palette.rows[PaletteRow::Address], line);
    QCOMPARE(palette.selected, selected);
}

void TestAddressLine::untickingAllButTheMarkKeepsTheSelection()
{
    MemoryPalette palette;
    palette.states = {1, 1, 1, 1, 1, 1};
    ComposeAddressLine(palette);
    QCOMPARE(palette.selected, 7);
    for (int part = 0; part < 4; ++part) {
        palette.states[part] = 0;
        ComposeAddressLine(palette);
    }
    // Moved off row 7 by hand, so that a wrong reselection of the address row would show in the
    // last check.
    palette.selected = PaletteRow::Phone;
    palette.states[AddressPart::Line2] = 0;  // the last one: only the mark is left
    ComposeAddressLine(palette);
    QCOMPARE(palette.rows[PaletteRow::Address], u"〒"_qs);
    QCOMPARE(palette.selected, PaletteRow::Phone);
}

void TestAddressLine::advance_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    // Rows 0 to 5 each step to the next, 5 giving 6; the cycle closes at row 6, and the rows from
    // 7 on are outside it.
    for (int row = 0; row <= 5; ++row)
        QTest::addRow("row %d", row) << row << row + 1;
    QTest::newRow("row 6 wraps to 0") << 6 << 0;
    QTest::newRow("address row stays") << 7 << 7;
    QTest::newRow("row 17 stays") << 17 << 17;
    QTest::newRow("nothing selected") << -1 << -1;
}

void TestAddressLine::advance()
{
    QFETCH(int, before);
    QFETCH(int, after);
    MemoryPalette palette;
    palette.selected = before;
    AdvanceSelection(palette);
    QCOMPARE(palette.selected, after);
}

QTEST_GUILESS_MAIN(TestAddressLine)
#include "test_addressline.moc"
