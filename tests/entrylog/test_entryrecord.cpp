/*
 * Checks the text form of one log entry and the figures drawn from a list of them, with no file or
 * window. A record is four fields joined by three TABs: entry date, draw date, result and content.
 * The tests compose and split such lines, recognise the result field, speak a line aloud with
 * column names, count totals and a win rate, and turn the editor's boxes into a line. Most are
 * driven by tables whose rows hold the input and the exact expected output.
 */
#include "core/entryeditor.h"
#include "core/entryrecord.h"
#include "core/entrytotals.h"

#include <QTest>

namespace {

// These texts are written out here rather than taken from ResultText, so that the tables check the
// program's texts against a second source. Each is two full-width characters; the ideographic
// space stands after the character for a win and before the one for a loss.
const QString Won = QStringLiteral("勝\u3000");
const QString Lost = QStringLiteral("\u3000負");
const QString Pending = QStringLiteral("－－");

// Gives the won lines first, then the lost, then the pending ones. A count of 0 adds none, so
// linesWith(0, 0, 0) is an empty log.
QStringList linesWith(int won, int lost, int pending)
{
    QStringList lines;
    for (int i = 0; i < won; ++i)
        lines << ComposeRecord(u"97/09/25", u"97/10/01", ResultCode::Won, u"当選");
    for (int i = 0; i < lost; ++i)
        lines << ComposeRecord(u"97/09/25", u"97/10/01", ResultCode::Lost, u"落選");
    for (int i = 0; i < pending; ++i)
        lines << ComposeRecord(u"97/09/25", u"--/--/--", ResultCode::Pending, u"まだ");
    return lines;
}

}  // namespace

// Needs no init or cleanup: the tests share nothing but constants.
class TestEntryRecord : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void resultTexts();
    void spokenWithColumnNames_data();
    void spokenWithColumnNames();
    void composeAndSplit_data();
    void composeAndSplit();
    void shortLinesSplitWithoutFailing_data();
    void shortLinesSplitWithoutFailing();
    void resultRecognisedOnlyExactly_data();
    void resultRecognisedOnlyExactly();
    void recordStaysOneLine_data();
    void recordStaysOneLine();
    void totals_data();
    void totals();
    void editorFillsAndOptions();
    void proposedDate_data();
    void proposedDate();
};

void TestEntryRecord::resultTexts()
{
    // Given as code points, because an ideographic space or a full-width hyphen looks much like
    // its ASCII neighbour in an editor.
    QCOMPARE(ResultText(ResultCode::Won), QString::fromUtf16(u"\u52DD\u3000"));
    QCOMPARE(ResultText(ResultCode::Lost), QString::fromUtf16(u"\u3000\u8CA0"));
    QCOMPARE(ResultText(ResultCode::Pending), QString::fromUtf16(u"\uFF0D\uFF0D"));
}

void TestEntryRecord::spokenWithColumnNames_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("spoken");
    // The space that pads the result is not spoken.
    QTest::newRow("won") << QStringLiteral("24/01/07\t24/01/30\t勝\u3000\t旅行券")
                         << QStringLiteral("応募日 24/01/07、抽選日 24/01/30、勝敗 勝、内容 旅行券");
    QTest::newRow("lost") << QStringLiteral("24/01/07\t24/01/30\t\u3000負\tテレビ")
                          << QStringLiteral("応募日 24/01/07、抽選日 24/01/30、勝敗 負、内容 テレビ");
    // The fill texts are spoken as words: an empty date or content as "none", a pending result as
    // "not yet".
    QTest::newRow("nothing entered, not yet drawn") << QStringLiteral("--/--/--\t--/--/--\t\uFF0D\uFF0D\t--")
                                                    << QStringLiteral("応募日 なし、抽選日 なし、勝敗 まだ、内容 なし");
    // Only the first three TABs part the fields. The fourth belongs to the content and is spoken
    // as a space.
    QTest::newRow("TABs in the content") << QStringLiteral("97/09/25\t97/10/31\t\uFF0D\uFF0D\tA賞\t1000円")
                                         << QStringLiteral(
                                                "応募日 97/09/25、抽選日 97/10/31、勝敗 まだ、内容 A賞 1000円");
    // A result that is not one of the three is spoken as it stands, and "--x" is not taken for the
    // fill "--", which must match whole.
    QTest::newRow("a result that is none") << QStringLiteral("97/09/25\t97/10/31\t△\t--x")
                                           << QStringLiteral("応募日 97/09/25、抽選日 97/10/31、勝敗 △、内容 --x");
}

void TestEntryRecord::spokenWithColumnNames()
{
    QFETCH(QString, line);
    QFETCH(QString, spoken);
    QCOMPARE(SpokenRecord(line), spoken);
}

void TestEntryRecord::composeAndSplit_data()
{
    QTest::addColumn<QString>("entryDate");
    QTest::addColumn<QString>("drawDate");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("line");

    QTest::newRow("won: three TABs") << "97/09/25"
                                     << "97/10/31" << int(ResultCode::Won) << "懸賞A"
                                     << QString("97/09/25\t97/10/31\t" + Won + "\t懸賞A");
    QTest::newRow("lost") << "97/09/25"
                          << "--/--/--" << int(ResultCode::Lost) << "x"
                          << QString("97/09/25\t--/--/--\t" + Lost + "\tx");
    QTest::newRow("pending, fills") << "--/--/--"
                                    << "--/--/--" << int(ResultCode::Pending) << "--"
                                    << QString("--/--/--\t--/--/--\t" + Pending + "\t--");
    QTest::newRow("TAB in content") << "97/09/25"
                                    << "97/10/31" << int(ResultCode::Won) << "賞品\tテレビ"
                                    << QString("97/09/25\t97/10/31\t" + Won + "\t賞品\tテレビ");
    // The line ends in three TABs: the first closes the result field, the other two are the
    // content and must survive the split.
    QTest::newRow("content of TABs only")
        << "a"
        << "b" << int(ResultCode::Lost) << "\t\t" << QString("a\tb\t" + Lost + "\t\t\t");
    // Empty fields stay empty here. Filling them with hyphens is the editor's work, done by
    // FillEmpty.
    QTest::newRow("empty fields") << ""
                                  << "" << int(ResultCode::Pending) << "" << QString("\t\t" + Pending + "\t");
}

void TestEntryRecord::composeAndSplit()
{
    QFETCH(QString, entryDate);
    QFETCH(QString, drawDate);
    QFETCH(int, result);
    QFETCH(QString, content);
    QFETCH(QString, line);

    const QString composed = ComposeRecord(entryDate, drawDate, ResultCode(result), content);
    // Checked before splitting, so that a fault shared by composing and splitting cannot cancel
    // itself out.
    QCOMPARE(composed, line);
    const EntryRecord split = SplitRecord(composed);
    QCOMPARE(split.entryDate, entryDate);
    QCOMPARE(split.drawDate, drawDate);
    QCOMPARE(split.result, ResultText(ResultCode(result)));
    QCOMPARE(ParseResultCode(split.result), std::optional(ResultCode(result)));
    QCOMPARE(split.content, content);
    // ResultField yields a view of the line's third field, not a copy, so the composed string has
    // to stay alive while it is compared. It must agree with the full split.
    QCOMPARE(ResultField(composed), QStringView(split.result));
}

void TestEntryRecord::shortLinesSplitWithoutFailing_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("empty") << "" << QStringList{"", "", "", ""};
    QTest::newRow("no TAB") << "memo" << QStringList{"memo", "", "", ""};
    QTest::newRow("one TAB") << "a\tb" << QStringList{"a", "b", "", ""};
    // The third field is there but no TAB follows it, so the content comes back empty, just as
    // when the TAB is there and nothing follows.
    QTest::newRow("two TABs") << QString("a\tb\t" + Won) << QStringList{"a", "b", Won, ""};
    QTest::newRow("three TABs, empty content") << "a\tb\tc\t" << QStringList{"a", "b", "c", ""};
}

void TestEntryRecord::shortLinesSplitWithoutFailing()
{
    QFETCH(QString, line);
    QFETCH(QStringList, fields);
    const EntryRecord split = SplitRecord(line);
    QCOMPARE((QStringList{split.entryDate, split.drawDate, split.result, split.content}), fields);
    // The quick lookup must cope with short lines too: "a\tb" has no third field and gives an
    // empty text.
    QCOMPARE(ResultField(line).toString(), fields[2]);
}

void TestEntryRecord::resultRecognisedOnlyExactly_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("result");  // -1: none
    QTest::newRow("won") << Won << int(ResultCode::Won);
    QTest::newRow("lost") << Lost << int(ResultCode::Lost);
    QTest::newRow("pending") << Pending << int(ResultCode::Pending);
    // The padding must be the ideographic space. An ASCII one looks alike but makes the field an
    // unknown result.
    QTest::newRow("won with ASCII space") << "勝 " << -1;
    QTest::newRow("won without space") << "勝" << -1;
    QTest::newRow("ASCII hyphens") << "--" << -1;
    QTest::newRow("pending and more") << QString(Pending + "x") << -1;
    QTest::newRow("empty") << "" << -1;
}

void TestEntryRecord::resultRecognisedOnlyExactly()
{
    QFETCH(QString, field);
    QFETCH(int, result);
    const auto parsed = ParseResultCode(field);
    // Relies on the codes being zero or more, which leaves -1 free to mean that nothing was
    // recognised.
    QCOMPARE(parsed.has_value(), result >= 0);
    if (parsed)
        QCOMPARE(int(*parsed), result);
}

void TestEntryRecord::recordStaysOneLine_data()
{
    QTest::addColumn<QString>("entryDate");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("storedDate");
    QTest::addColumn<QString>("storedContent");
    QTest::newRow("LF") << "97/09/25"
                        << "一行目\n二行目"
                        << "97/09/25"
                        << "一行目 二行目";
    // The pair becomes one space, not two.
    QTest::newRow("CR LF is one break") << "97/09/25"
                                        << "a\r\nb"
                                        << "97/09/25"
                                        << "a b";
    QTest::newRow("lone CR") << "97/09/25"
                             << "a\rb"
                             << "97/09/25"
                             << "a b";
    // Each break becomes its own space, and the one at the end is kept too: nothing is merged or
    // trimmed.
    QTest::newRow("two breaks") << "97/09/25"
                                << "a\n\nb\n"
                                << "97/09/25"
                                << "a  b ";
    QTest::newRow("paragraph separator") << "97/09/25" << QString::fromUtf16(u"a\u2029b") << "97/09/25"
                                         << "a b";
    // A TAB left in a date would shift every later field by one, so it becomes a space there. In
    // the content, the last field, a TAB does no harm and is kept.
    QTest::newRow("break and TAB in the date") << "97/\n09\t25"
                                               << "x\ty"
                                               << "97/ 09 25"
                                               << "x\ty";
}

void TestEntryRecord::recordStaysOneLine()
{
    QFETCH(QString, entryDate);
    QFETCH(QString, content);
    QFETCH(QString, storedDate);
    QFETCH(QString, storedContent);
    const QString line = ComposeRecord(entryDate, u"97/10/01", ResultCode::Pending, content);
    // A break left inside a record would make the saved log read back as two lines.
    QVERIFY(!line.contains(u'\n'));
    QVERIFY(!line.contains(u'\r'));
    const EntryRecord split = SplitRecord(line);
    QCOMPARE(split.entryDate, storedDate);
    QCOMPARE(split.drawDate, QStringLiteral("97/10/01"));
    QCOMPARE(split.result, Pending);
    QCOMPARE(split.content, storedContent);
}

void TestEntryRecord::totals_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("won");
    QTest::addColumn<int>("lost");
    QTest::addColumn<int>("pending");
    QTest::addColumn<int>("rate");
    // With nothing drawn the rate is 0, so an empty log must not lead to a division by zero.
    QTest::newRow("empty") << QStringList{} << 0 << 0 << 0 << 0 << 0;
    // The rate is cut, not rounded: 2 of 3 is 66.67 and gives 66.
    QTest::newRow("2 won, 1 lost") << linesWith(2, 1, 0) << 3 << 2 << 1 << 0 << 66;
    QTest::newRow("1 won, 2 lost") << linesWith(1, 2, 0) << 3 << 1 << 2 << 0 << 33;
    // Pins the order of the arithmetic. Dividing first in double, 29 / 50.0 * 100 falls just below
    // 58 and is cut to 57, while 29 * 100 / 50 in integers would give 58.
    QTest::newRow("29 won, 21 lost: 57, not 58") << linesWith(29, 21, 0) << 50 << 29 << 21 << 0 << 57;
    QTest::newRow("0 won, 3 lost") << linesWith(0, 3, 0) << 3 << 0 << 3 << 0 << 0;
    QTest::newRow("pending only") << linesWith(0, 0, 4) << 4 << 0 << 0 << 4 << 0;
    // Only drawn entries count for the rate: 1 of 2 is 50, where 1 of all 7 would be 14.
    QTest::newRow("pending leaves the rate") << linesWith(1, 1, 5) << 7 << 1 << 1 << 5 << 50;
    QTest::newRow("won only") << linesWith(3, 0, 0) << 3 << 3 << 0 << 0 << 100;
    // The total is the number of lines, the empty one included, and need not equal won + lost +
    // pending: here it is 4 against 1. The third line fails on its ASCII space after the
    // character.
    QTest::newRow("other texts count in the total only") << (linesWith(1, 0, 0) << "memo"
                                                                                << "a\tb\t勝 \tc"
                                                                                << "")
                                                         << 4 << 1 << 0 << 0 << 100;
}

void TestEntryRecord::totals()
{
    QFETCH(QStringList, lines);
    QFETCH(int, total);
    QFETCH(int, won);
    QFETCH(int, lost);
    QFETCH(int, pending);
    QFETCH(int, rate);
    const EntryTotals totals = CountTotals(lines);
    QCOMPARE(totals, (EntryTotals{total, won, lost, pending}));
    // Takes the counts from the totals just computed, so the table's rate is checked through the
    // same path from lines to percentage.
    QCOMPARE(WinRate(totals.won, totals.lost), rate);
}

void TestEntryRecord::editorFillsAndOptions()
{
    using namespace EntryEditor;
    const Boxes filled = FillEmpty({});
    // The empty texts are filled, but the option stays unchosen. It becomes Pending only when the
    // line is composed.
    QCOMPARE(filled, (Boxes{"--/--/--", "--/--/--", "--", NoOption}));
    QCOMPARE(LineOf(filled), QString("--/--/--\t--/--/--\t" + Pending + "\t--"));
    const Boxes kept{"97/09/25", "97/10/01", "x", WonOption};
    // Boxes that already hold something must pass through unchanged.
    QCOMPARE(FillEmpty(kept), kept);

    QCOMPARE(ResultOf(WonOption), ResultCode::Won);
    QCOMPARE(ResultOf(LostOption), ResultCode::Lost);
    QCOMPARE(ResultOf(PendingOption), ResultCode::Pending);
    // Four options map to three results, so the way back is not exact: a pending result read from
    // a line selects PendingOption, never NoOption.
    QCOMPARE(ResultOf(NoOption), ResultCode::Pending);
    QCOMPARE(OptionOf(Won), WonOption);
    QCOMPARE(OptionOf(Lost), LostOption);
    QCOMPARE(OptionOf(Pending), PendingOption);
    // An unknown result selects no option, and NoOption composes as Pending. Storing such an entry
    // from its boxes therefore replaces the unknown text.
    QCOMPARE(OptionOf(u"勝"), NoOption);
}

void TestEntryRecord::proposedDate_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("text");
    QTest::newRow("1997-09-25") << QDate(1997, 9, 25) << "97/09/25";
    // Month and day keep two digits, so every date is eight characters wide, the same as the fill
    // --/--/--.
    QTest::newRow("leading zeros") << QDate(2005, 1, 2) << "05/01/02";
    QTest::newRow("end of year") << QDate(2024, 12, 31) << "24/12/31";
}

void TestEntryRecord::proposedDate()
{
    QFETCH(QDate, today);
    QFETCH(QString, text);
    // The day is passed in instead of read from the clock, so the result does not depend on when
    // the test runs.
    QCOMPARE(EntryEditor::ProposedDate(today), text);
}

// Creates no application object, so the functions tested here have to work without one.
QTEST_APPLESS_MAIN(TestEntryRecord)
#include "test_entryrecord.moc"
