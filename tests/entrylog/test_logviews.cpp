/*
 * Checks the rules behind the log views on lines written by hand: reading dates, ordering on a
 * column, telling overdue entries, filtering and counting by month. Most tests pass tab-separated
 * lines to a function and compare the answer with one worked out in a data table. Searching is
 * tested in three ways that must agree: the filter on single lines, a search over the whole list,
 * and a view model given one typed text after another. The folded copies behind the search are
 * held against a plain list through thousands of random edits. The current day is a fixed date
 * passed in, so results don't depend on the clock.
 */
#include "core/entrydates.h"
#include "core/entryfilter.h"
#include "core/entrylogmodel.h"
#include "core/foldedlines.h"
#include "core/entrysortkey.h"
#include "core/monthlycounts.h"
#include "core/logsearch.h"
#include "core/overdue.h"
#include "entrylog/entryviewmodel.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

// Lets the enum be a column of test data, since addColumn and QFETCH pass values through Qt's meta
// types.
Q_DECLARE_METATYPE(EntryColumn)

namespace {

// Log lines written out by hand: entry date, TAB, draw date, TAB, result, TAB, content.
QString line(const char16_t *text)
{
    return QString::fromUtf16(text);
}

// The overdue rows are set round this day: a draw on 26/12/19 has passed, one on 26/12/20 has not.
const QDate Today(2026, 12, 20);

// The lines the filter tests search: 0 won in 1997, 1 lost, 2 overdue,
// 3 pending to come, 4 content with 勝 and Web.
QStringList searchedLines()
{
    // The filter and search tables name these lines by position, so inserting or moving one shifts
    // their expected rows. The lines must also differ from one another, because the view test
    // finds a row's number by its text.
    return {line(u"97/09/25\t97/10/31\t勝\u3000\t商品券 1000円"), line(u"97/09/30\t97/11/15\t\u3000負\tテレビ"),
            line(u"26/11/01\t26/12/01\t－－\t図書カード\t商品券"), line(u"26/12/10\t27/01/10\t－－\t雑誌"),
            line(u"26/12/11\t--/--/--\t\u3000負\t勝浦の旅館 web")};
}

}  // namespace

class TestLogViews : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void datesInTheWindow_data();
    void datesInTheWindow();
    void sortOnColumn_data();
    void sortOnColumn();
    void sortIsTotalAndKeepsTheLogOrderForTies();
    void overdue_data();
    void overdue();
    void filter_data();
    void filter();
    void searchTypedKeyByKey_data();
    void searchTypedKeyByKey();
    void foldedCopiesFollowTheLines();
    void monthlyCounts();
    void monthlyCountsOfNoMonths();
};

void TestLogViews::datesInTheWindow_data()
{
    QTest::addColumn<QString>("text");
    // An invalid QDate in this column means that Parse must return nothing.
    QTest::addColumn<QDate>("date");  // invalid: no date
    QTest::newRow("97 is 1997") << "97/09/25" << QDate(1997, 9, 25);
    // Two-digit years from 70 to 99 fall in the 1900s and those from 00 to 69 in the 2000s. This
    // row and the next hold the two ends.
    QTest::newRow("70 is 1970, first of the window") << "70/01/01" << QDate(1970, 1, 1);
    QTest::newRow("69 is 2069, last of the window") << "69/12/31" << QDate(2069, 12, 31);
    // A leap day, which exists in 2000 but not in 1900, so reading the year as 1900 would give no
    // date at all.
    QTest::newRow("00 is 2000") << "00/02/29" << QDate(2000, 2, 29);
    QTest::newRow("26 is 2026") << "26/10/01" << QDate(2026, 10, 1);
    QTest::newRow("four-digit year") << "1969/07/20" << QDate(1969, 7, 20);
    QTest::newRow("one-digit month and day") << "98/1/5" << QDate(1998, 1, 5);
    QTest::newRow("dashes") << "2001-03-04" << QDate(2001, 3, 4);
    QTest::newRow("dots") << "99.12.31" << QDate(1999, 12, 31);
    QTest::newRow("full-width digits") << "９７/０９/２５" << QDate(1997, 9, 25);
    QTest::newRow("blanks round it") << " 97/09/25 " << QDate(1997, 9, 25);
    QTest::newRow("empty fill") << "--/--/--" << QDate();
    QTest::newRow("no such day") << "97/02/30" << QDate();
    QTest::newRow("month 13") << "97/13/01" << QDate();
    // A year has two digits or four; three are refused rather than filled up.
    QTest::newRow("three-digit year") << "997/01/01" << QDate();
    // Blanks round a date are accepted, but other text after it makes the whole unreadable.
    QTest::newRow("text after it") << "97/09/25 朝" << QDate();
    QTest::newRow("words") << "九月末" << QDate();
    QTest::newRow("empty") << "" << QDate();
}

void TestLogViews::datesInTheWindow()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    const auto parsed = EntryDates::Parse(text);
    // Whether there is a date is compared first, so the value below is read only when one was
    // returned.
    QCOMPARE(parsed.has_value(), date.isValid());
    if (parsed)
        QCOMPARE(*parsed, date);
}

void TestLogViews::sortOnColumn_data()
{
    QTest::addColumn<EntryColumn>("column");
    QTest::addColumn<QStringList>("sorted");  // ascending, by hand
    // The years read as 1997, 1999, 2000, 2001, 2026 and 2069, so plain text order, which puts 01
    // before 97, would fail. Lines without a readable date come last, whether they hold the empty
    // fill or words.
    QTest::newRow("entry date: the 1990s before the 2000s, no date last")
        << EntryColumn::EntryDate
        << QStringList{line(u"97/09/25\t--/--/--\t－－\tb"),   line(u"99/12/31\t--/--/--\t勝\u3000\ta"),
                       line(u"2000/01/01\t--/--/--\t－－\tc"), line(u"01/5/1\t--/--/--\t\u3000負\td"),
                       line(u"26/10/01\t--/--/--\t－－\te"),   line(u"69/01/01\t--/--/--\t－－\tf"),
                       line(u"--/--/--\t--/--/--\t－－\tg"),   line(u"いつか\t--/--/--\t－－\th")};
    // The entry dates run backwards here, from 2026 down to 1999, so sorting on the wrong column
    // would show.
    QTest::newRow("draw date") << EntryColumn::DrawDate
                               << QStringList{
                                      line(u"26/01/01\t98/01/01\t－－\ta"), line(u"01/01/01\t05/03/01\t勝\u3000\tb"),
                                      line(u"00/01/01\t26/11/30\t\u3000負\tc"), line(u"99/01/01\t--/--/--\t－－\td")};
    // The contents run from z down to w, against the expected order. A line too short to have a
    // result sorts with the unknown ones, at the end.
    QTest::newRow("result: won, lost, not yet, other")
        << EntryColumn::Result
        << QStringList{line(u"99/01/01\t--/--/--\t勝\u3000\tz"), line(u"00/01/01\t--/--/--\t\u3000負\ty"),
                       line(u"01/01/01\t--/--/--\t－－\tx"), line(u"02/01/01\t--/--/--\t△\tw"), line(u"short line")};
    // Capitals come before small letters, hiragana before katakana and kanji last. The entry dates
    // fall from 99 to 95, so comparing whole lines instead of the content would turn the order
    // round.
    QTest::newRow("content") << EntryColumn::Content
                             << QStringList{
                                    line(u"99/01/01\t--/--/--\t－－\tABC"), line(u"98/01/01\t--/--/--\t－－\tabc"),
                                    line(u"97/01/01\t--/--/--\t－－\tあいう"),
                                    line(u"96/01/01\t--/--/--\t－－\tアイウ"), line(u"95/01/01\t--/--/--\t－－\t懸賞")};
}

void TestLogViews::sortOnColumn()
{
    QFETCH(EntryColumn, column);
    QFETCH(QStringList, sorted);
    QStringList shuffled = sorted;
    std::reverse(shuffled.begin(), shuffled.end());
    // Reversing and then moving the first line to the end gives an input neither sorted nor simply
    // reversed: a b c d becomes c b a d.
    std::rotate(shuffled.begin(), shuffled.begin() + 1, shuffled.end());
    std::stable_sort(shuffled.begin(), shuffled.end(),
                     [&](const QString &a, const QString &b) { return CompareOnColumn(a, b, column) < 0; });
    QCOMPARE(shuffled, sorted);
    // The quick key never orders two lines against the full comparison.
    for (const QString &a : sorted)
        for (const QString &b : sorted) {
            // Equal keys decide nothing and leave the pair to the full comparison. Keys that
            // differ must agree with it, or sorting by key first would give another order.
            const qint64 ka = PrimarySortKey(a, column), kb = PrimarySortKey(b, column);
            if (ka != kb)
                QCOMPARE(ka < kb, CompareOnColumn(a, b, column) < 0);
        }
}

void TestLogViews::sortIsTotalAndKeepsTheLogOrderForTies()
{
    const QString a = line(u"97/09/25\t--/--/--\t－－\taaa");
    const QString b = line(u"97/09/25\t--/--/--\t－－\tbbb");
    // The two lines have the same dates and result, so each of these columns ties. The comparison
    // must still tell them apart, the same way from both sides, and give 0 only for a line against
    // itself.
    for (EntryColumn column : {EntryColumn::EntryDate, EntryColumn::DrawDate, EntryColumn::Result}) {
        QVERIFY(CompareOnColumn(a, b, column) < 0);
        QVERIFY(CompareOnColumn(b, a, column) > 0);
        QCOMPARE(CompareOnColumn(a, a, column), 0);
    }
    // Same content, different lines: the whole line decides.
    const QString c = line(u"98/01/01\t--/--/--\t－－\tsame");
    const QString d = line(u"97/01/01\t--/--/--\t－－\tsame");
    // The contents tie, and the rest of the line puts the 97/01/01 entry before the 98/01/01 one.
    QVERIFY(CompareOnColumn(d, c, EntryColumn::Content) < 0);
}

void TestLogViews::overdue_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("overdue");
    QTest::newRow("not drawn, draw day passed") << line(u"26/11/01\t26/12/19\t－－\tx") << true;
    // The draw day itself is not yet overdue; only a day before today counts.
    QTest::newRow("not drawn, drawn today") << line(u"26/11/01\t26/12/20\t－－\tx") << false;
    QTest::newRow("not drawn, draw day to come") << line(u"26/11/01\t27/01/10\t－－\tx") << false;
    QTest::newRow("not drawn, long ago in the 1990s") << line(u"97/09/25\t97/10/31\t－－\tx") << true;
    // 69 is read as 2069. Taken as 1969 it would make the entry overdue.
    QTest::newRow("not drawn, 2069 is still to come") << line(u"26/11/01\t69/01/01\t－－\tx") << false;
    QTest::newRow("won, draw day passed") << line(u"26/11/01\t26/12/01\t勝\u3000\tx") << false;
    QTest::newRow("lost, draw day passed") << line(u"26/11/01\t26/12/01\t\u3000負\tx") << false;
    QTest::newRow("not drawn, no draw date") << line(u"26/11/01\t--/--/--\t－－\tx") << false;
    // Only the mark －－ counts as not drawn. The word まだ finds such lines in a search, but written
    // as a result it is just unknown text.
    QTest::newRow("other result text") << line(u"26/11/01\t26/12/01\tまだ\tx") << false;
    QTest::newRow("short line") << line(u"26/11/01\t26/12/01") << false;
}

void TestLogViews::overdue()
{
    // This local variable hides the function line() for the rest of the test.
    QFETCH(QString, line);
    QFETCH(bool, overdue);
    QCOMPARE(IsOverdue(line, Today), overdue);
}

void TestLogViews::filter_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QList<int>>("shown");  // rows of the table below
    // 0 won in 1997, 1 lost, 2 overdue, 3 pending to come, 4 content with 勝 and Web.
    QTest::newRow("nothing typed shows all") << "" << QList<int>{0, 1, 2, 3, 4};
    QTest::newRow("only blanks show all") << " \u3000 " << QList<int>{0, 1, 2, 3, 4};
    QTest::newRow("content word") << "商品券" << QList<int>{0, 2};
    QTest::newRow("entry date part") << "97/09" << QList<int>{0, 1};
    QTest::newRow("draw date part") << "27/01" << QList<int>{3};
    QTest::newRow("latin letters either case") << "WEB" << QList<int>{4};
    // Row 0 matches by its result. Row 4 is a lost entry and matches only through the 勝 in its
    // content.
    QTest::newRow("result name 勝: won lines and 勝 in the content") << "勝" << QList<int>{0, 4};
    QTest::newRow("result name 負: lost lines") << "負" << QList<int>{1, 4};
    // No line contains this word; it stands for the mark －－, which rows 2 and 3 have.
    QTest::newRow("result name まだ") << "まだ" << QList<int>{2, 3};
    // Also found by meaning: row 2 was to be drawn on 26/12/01, before the fixed day, while row 3
    // has until 27/01/10.
    QTest::newRow("overdue") << "期限切れ" << QList<int>{2};
    // 商品券 alone gives rows 0 and 2, and 97/ alone rows 0 and 1; only row 0 has both.
    QTest::newRow("every word must match") << "商品券 97/" << QList<int>{0};
    QTest::newRow("full-width space separates") << "商品券\u3000まだ" << QList<int>{2};
    QTest::newRow("no match") << "旅行" << QList<int>{};
}

void TestLogViews::filter()
{
    QFETCH(QString, query);
    QFETCH(QList<int>, shown);
    const QStringList lines = searchedLines();
    const EntryFilter filter(query, Today);
    // replace() works in place, so it is given a copy and query stays as fetched.
    QCOMPARE(filter.isEmpty(), QString(query).replace(QChar(0x3000), u' ').trimmed().isEmpty());
    QList<int> matched;
    for (int i = 0; i < lines.size(); ++i)
        if (filter.matches(lines[i]))
            matched << i;
    QCOMPARE(matched, shown);

    // The same through the folded copies the search makes once.
    const LogSearch::Result result = LogSearch::Run(lines, {}, filter);
    QList<int> found;
    for (int i = 0; i < lines.size(); ++i)
        if (result.shown[std::size_t(i)])
            found << i;
    QCOMPARE(found, shown);
    // The totals cover the lines shown, not the whole log: 商品券 must give 2 out of the five.
    QCOMPARE(result.totals.total, shown.size());
}

void TestLogViews::searchTypedKeyByKey_data()
{
    QTest::addColumn<QStringList>("typed");        // the search box after each key
    QTest::addColumn<QList<QList<int>>>("shown");  // rows of searchedLines() shown after each
    // Going from "商品券 97/" back to "商品券" has to bring row 2 back, so a shorter text can't be
    // answered from the rows shown last.
    QTest::newRow("a word made longer, then shorter")
        << QStringList{"商", "商品券", "商品券 97/", "商品券 9", "商品券", ""}
        << QList<QList<int>>{{0, 2}, {0, 2}, {0}, {0}, {0, 2}, {0, 1, 2, 3, 4}};
    // ま matches nothing, yet まだ matches rows 2 and 3 by meaning. Looking only through the hits of
    // the shorter text would miss them.
    QTest::newRow("a longer word found by its meaning") << QStringList{"ま", "まだ"} << QList<QList<int>>{{}, {2, 3}};
    // 勝 finds row 0 by its result, but 勝浦 is no result name, so only the content of row 4 is left.
    QTest::newRow("a result name made a word of the content")
        << QStringList{"勝", "勝浦", "負", "負 web"} << QList<QList<int>>{{0, 4}, {4}, {1, 4}, {4}};
    QTest::newRow("letters of either case") << QStringList{"W", "WE", "wEb"} << QList<QList<int>>{{4}, {4}, {4}};
    // The new word comes before the old one, so the earlier text is the end of the new text and
    // not its beginning.
    QTest::newRow("another word in front")
        << QStringList{"97", "1 97", "期限切れ 97"} << QList<QList<int>>{{0, 1}, {0, 1}, {}};
}

// Each key's search on the thread, as a large log has it: until it is in,
// the lines of the search before stay shown.
void TestLogViews::searchTypedKeyByKey()
{
    QFETCH(QStringList, typed);
    QFETCH(QList<QList<int>>, shown);
    const qsizetype background = EntryViewModel::BackgroundLines;
    // With the limit at 0 even five lines are searched on the thread. The member is static, so the
    // setting holds for other view models too.
    EntryViewModel::BackgroundLines = 0;
    EntryLogModel log;
    log.assign(searchedLines());
    EntryViewModel view(log);
    // Set before the first search, since 期限切れ is judged against this day.
    view.setToday(Today);
    const auto rowsShown = [&] {
        QList<int> rows;
        for (int row = 0; row < view.rowCount(); ++row)
            rows << int(searchedLines().indexOf(view.index(row, 0).data().toString()));
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    QList<int> before{0, 1, 2, 3, 4};
    for (qsizetype step = 0; step < typed.size(); ++step) {
        // The spy must exist before the search starts, or it could miss the signal.
        QSignalSpy searched(&view, &EntryViewModel::searchShown);
        view.setSearch(typed[step]);
        // A search may be finished by the time setSearch() returns; waiting then would only run
        // into the time limit. While one is running, the rows of the step before must still be
        // there.
        if (view.isSearching()) {
            QCOMPARE(rowsShown(), before);
            QVERIFY(searched.wait(5000));
        }
        QCOMPARE(rowsShown(), shown[step]);
        // The totals are compared only while a filter is on; an empty search text shows the whole
        // log without one.
        if (view.isFiltered())
            QCOMPARE(view.shownTotals().total, shown[step].size());
        before = shown[step];
    }
    EntryViewModel::BackgroundLines = background;
}

// The folded copies kept for the search follow lines added and taken out
// anywhere, as a plain list does; a compacted copy holds the same, and
// copies shared before a change keep what they held.
void TestLogViews::foldedCopiesFollowTheLines()
{
    QStringList plain;
    for (int i = 0; i < 10; ++i)
        plain << QStringLiteral("line %1").arg(i);
    const QStringList first = plain;
    FoldedLines folded(plain);
    // Taken before the edits, to show at the end that changing one copy leaves the other alone.
    const FoldedLines before = folded;
    const auto same = [&](const FoldedLines &copies, const QStringList &lines) {
        if (copies.size() != lines.size())
            return false;
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (copies.at(i) != lines.at(i))
                return false;
        return true;
    };
    // The fixed seed gives the same edits on each run, so a failing step can be reached again.
    QRandomGenerator random(1997);
    for (int step = 0; step < 9000; ++step) {
        // Two steps in three add a line, and the third takes out up to three, about two on
        // average. The list therefore stays short while many lines pass through it. An empty list
        // always gets an insertion, as there is nothing to remove.
        if (plain.isEmpty() || random.bounded(3) != 0) {
            // The range includes the position just past the last line, so appending is tried as
            // well.
            const qsizetype at = random.bounded(int(plain.size() + 1));
            const QString text = QStringLiteral("added %1").arg(step);
            plain.insert(at, text);
            folded.insert(at, text);
        } else {
            const qsizetype at = random.bounded(int(plain.size()));
            // Takes one to three lines, cut off at the end of the list: at position 9 of 10 only
            // one is left to remove.
            const qsizetype count = std::min<qsizetype>(1 + random.bounded(3), plain.size() - at);
            plain.remove(at, count);
            folded.remove(at, count);
        }
        // A comparison walks through the whole list, so it is made at every 500th step and once
        // more after the loop.
        if (step % 500 == 0)
            QVERIFY2(same(folded, plain), qPrintable(QStringLiteral("step %1").arg(step)));
    }
    QVERIFY(same(folded, plain));
    QVERIFY(folded.isWasteful());  // some 6000 copies made one by one, most taken out again
    const FoldedLines compacted = folded.compacted();
    QVERIFY(same(compacted, plain));
    QVERIFY(!compacted.isWasteful());
    QVERIFY(same(before, first));
    // A cleared list must still take new lines, starting at position 0.
    folded.clear();
    QVERIFY(folded.isEmpty());
    folded.insert(0, QStringLiteral("one"));
    QVERIFY(same(folded, {QStringLiteral("one")}));
}

void TestLogViews::monthlyCounts()
{
    // October gets a, b and c: three entries, one won and one lost, with the undrawn one only in
    // the total. December gets d and e, the latter with a four-digit year. The rest fall outside:
    // 26/09/30 and 27/01/01 by a day, 96/10/10 because it means 1996, and one for having no date.
    const QStringList lines{
        line(u"26/10/01\t26/10/31\t勝\u3000\ta"),
        line(u"26/10/31\t--/--/--\t\u3000負\tb"),
        line(u"26/10/15\t--/--/--\t－－\tc"),
        line(u"26/12/01\t--/--/--\t勝\u3000\td"),
        line(u"26/09/30\t--/--/--\t勝\u3000\tbefore"),
        line(u"27/01/01\t--/--/--\t勝\u3000\tafter"),
        line(u"--/--/--\t--/--/--\t勝\u3000\tno date"),
        line(u"2026/12/24\t--/--/--\t\u3000負\te"),
        line(u"96/10/10\t--/--/--\t勝\u3000\ta century before"),
    };
    // Only the months of the two limits matter. 26/10/01 lies before the first day given and
    // 2026/12/24 after the last, yet both are counted. November has no entries and still gets its
    // place, with zeros.
    const QList<MonthCount> months = CountByMonth(lines, QDate(2026, 10, 20), QDate(2026, 12, 20));
    const QList<MonthCount> expected{
        {QDate(2026, 10, 1), 3, 1, 1}, {QDate(2026, 11, 1), 0, 0, 0}, {QDate(2026, 12, 1), 2, 1, 1}};
    QCOMPARE(months, expected);

    // Across a year's end, each month once, in order.
    const QList<MonthCount> turn = CountByMonth({}, QDate(2025, 11, 5), QDate(2026, 2, 1));
    QCOMPARE(turn.size(), 4);
    QCOMPARE(turn[0].month, QDate(2025, 11, 1));
    QCOMPARE(turn[3].month, QDate(2026, 2, 1));
}

void TestLogViews::monthlyCountsOfNoMonths()
{
    // The first month lies after the last, so the result is empty although the line falls in one
    // of the two months named.
    QVERIFY(CountByMonth({line(u"26/10/01\t--/--/--\t勝\u3000\ta")}, QDate(2026, 12, 1), QDate(2026, 10, 1)).isEmpty());
}

// No GUI application is needed: the core one has the event loop that the wait for a search on the
// thread depends on.
QTEST_GUILESS_MAIN(TestLogViews)
#include "test_logviews.moc"
