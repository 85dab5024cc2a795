/*
 * Checks a log of record lines kept in text order with running totals, an item model that reports
 * its changes, a searched and sorted view over that model, and two small layout calculations. The
 * log tests call the log directly. The model and view tests go through model calls, so that
 * persistent indexes and signals are exercised as well as the resulting lines. Expected results
 * come from fixed lists, from a full recount, or from a plain filter and sort written in the test.
 * View tests must wait until searching has ended before comparing rows, because a search may run
 * on another thread.
 */
#include "core/columnstops.h"
#include "core/entrylog.h"
#include "core/entrylogmodel.h"
#include "core/entryrecord.h"
#include "entrylog/entryviewmodel.h"
#include "core/sizerule.h"

#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>

namespace {

// The draw date is left as --/--/--, so a line made here names no draw day. Two calls with the
// same arguments give equal lines, which the tests use to make duplicates and to find a line again
// by its text.
QString entry(const char *date, ResultCode result = ResultCode::Pending, const char16_t *content = u"x")
{
    return ComposeRecord(QString::fromLatin1(date), u"--/--/--", result, content);
}

// Where the order puts line, as the editor's store adds it.
qsizetype insertSorted(EntryLog &log, const QString &line)
{
    // The position must be asked for and used with no other change between, since insertAt is told
    // the place and any insertion or removal could shift it.
    const qsizetype position = log.insertPosition(line);
    log.insertAt(position, line);
    return position;
}

// Until restored, every log is searched on the thread when large is set, as
// a large log is.
auto searchedOnTheThread(bool large)
{
    // The threshold is a static member shared by every view in the process, so its value is saved
    // here and put back by the returned guard. The caller has to keep that guard in a variable for
    // the whole test: a discarded guard would restore the value at once. Held properly, it also
    // restores the value when a failed check returns early.
    const qsizetype background = EntryViewModel::BackgroundLines;
    if (large)
        EntryViewModel::BackgroundLines = 0;
    return qScopeGuard([background] { EntryViewModel::BackgroundLines = background; });
}

// The search and the order asked for are shown.
bool settled(EntryViewModel &view)
{
    // The spy is connected before the first look at isSearching, and wait runs the event loop so
    // that a result from the thread can be delivered. One signal need not mean the end, since a
    // newer search may have started meanwhile, so the state is asked again after each one. Ten
    // seconds without a signal gives false, and a view with nothing under way returns true at
    // once.
    QSignalSpy shown(&view, &EntryViewModel::searchShown);
    while (view.isSearching())
        if (!shown.wait(10000))
            return false;
    return true;
}

}  // namespace

// Qt Test runs each private slot as a test, except that a slot whose name ends in _data supplies
// the rows for the slot named before the suffix. The tests build their own logs and models, so
// they can run alone or in any order.
class TestEntryLog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void datesComeOutInDateOrder();
    void orderDoesNotDependOnInsertion();
    void insertLandsInSortedPlace();
    void keptTotalsMatchARecount();
    void overdueCountKeptAsLinesComeAndGo();
    void lineIsFollowedThroughChanges_data();
    void lineIsFollowedThroughChanges();
    void modelReportsEachChange();
    void manyLinesJoinAsOneLayoutChange();
    void rearrangeTakesOutAndPutsIn_data();
    void rearrangeTakesOutAndPutsIn();
    void viewFollowsManyLinesAtOnce_data();
    void viewFollowsManyLinesAtOnce();
    void viewFollowsEachEdit_data();
    void viewFollowsEachEdit();
    void sizeRule_data();
    void sizeRule();
    void columnStops_data();
    void columnStops();
};

void TestEntryLog::datesComeOutInDateOrder()
{
    EntryLog log;
    // The lines are given out of order, with one date twice under different results. The undated
    // line comes first afterwards because '-' has a lower character code than the digits.
    log.assign({entry("98/01/01"), entry("97/10/01"), entry("97/09/25", ResultCode::Won), entry("--/--/--"),
                entry("97/09/25", ResultCode::Lost), entry("97/12/31")});
    const QStringList dates = [&] {
        QStringList d;
        for (const QString &line : log.lines())
            d << SplitRecord(line).entryDate;
        return d;
    }();
    QCOMPARE(dates, (QStringList{"--/--/--", "97/09/25", "97/09/25", "97/10/01", "97/12/31", "98/01/01"}));
    // The dates alone would not show how the two lines of 97/09/25 are ordered, so the whole texts
    // are compared here as well.
    QVERIFY(std::is_sorted(log.lines().cbegin(), log.lines().cend()));
}

void TestEntryLog::orderDoesNotDependOnInsertion()
{
    // Lines that differ only after the date, in case and width, and copies.
    QStringList lines{entry("97/09/25", ResultCode::Won, u"abc"),
                      entry("97/09/25", ResultCode::Won, u"ABC"),
                      entry("97/09/25", ResultCode::Won, u"ａｂｃ"),
                      entry("97/09/25", ResultCode::Lost, u"abc"),
                      entry("97/09/25", ResultCode::Won, u"abc"),
                      QStringLiteral("memo"),
                      QString()};
    // One assign of the whole list is the reference, and inserting the same lines one at a time
    // has to reach the same result. This needs an order that tells apart texts differing only in
    // case or width; if it held them equal, their places would follow the order of arrival.
    EntryLog reference;
    reference.assign(lines);
    // The fixed seed makes a failing round come back on the next run.
    QRandomGenerator random(7);
    for (int round = 0; round < 20; ++round) {
        std::shuffle(lines.begin(), lines.end(), random);
        EntryLog oneByOne;
        for (const QString &line : lines)
            insertSorted(oneByOne, line);
        QCOMPARE(oneByOne.lines(), reference.lines());
    }
}

void TestEntryLog::insertLandsInSortedPlace()
{
    EntryLog log;
    log.assign({entry("97/09/25"), entry("97/11/01")});
    // The log grows with each call, so the expected places build on one another. Before the last
    // insertion it holds 01/01, 09/25, 10/01, 11/01 and 12/01; the equal 10/01 is at 2, so the new
    // one goes to 3.
    QCOMPARE(insertSorted(log, entry("97/10/01")), 1);
    QCOMPARE(insertSorted(log, entry("97/12/01")), 3);
    QCOMPARE(insertSorted(log, entry("97/01/01")), 0);
    QCOMPARE(insertSorted(log, entry("97/10/01")), 3);  // after its equal
    QCOMPARE(log.size(), 6);
    QVERIFY(std::is_sorted(log.lines().cbegin(), log.lines().cend()));
}

// Overdue: still まだ, with a draw date before today.
void TestEntryLog::overdueCountKeptAsLinesComeAndGo()
{
    const QString due = ComposeRecord(u"97/08/01", u"97/09/01", ResultCode::Pending, u"due");
    const QString drawnToday = ComposeRecord(u"97/08/02", u"97/09/25", ResultCode::Pending, u"today");
    const QString won = ComposeRecord(u"97/08/03", u"97/09/01", ResultCode::Won, u"won");
    const QString undated = ComposeRecord(u"97/08/04", u"--/--/--", ResultCode::Pending, u"undated");
    // Against 97/09/25 only the two copies of due count: drawnToday has its draw on that very day,
    // won is no longer pending, and undated has no draw day to compare.
    const EntryLog::Prepared prepared = EntryLog::prepare({undated, won, due, drawnToday, due}, QDate(1997, 9, 25));
    QCOMPARE(prepared.overdue, 2);
    QCOMPARE(prepared.lines, (QStringList{due, due, drawnToday, won, undated}));

    EntryLog log;
    log.assign(prepared);
    // This log has had no day set, yet it shows the count prepared for 97/09/25. Counted against
    // the present date, drawnToday would be overdue too and the result would be 3.
    QCOMPARE(log.overdue(), 2);
    insertSorted(log, due);
    QCOMPARE(log.overdue(), 3);
    // Taking out a line that was not overdue must leave the count alone, while taking out one copy
    // of due just below lowers it by one.
    log.removeAt(log.indexOf(won));
    QCOMPARE(log.overdue(), 3);
    log.removeAt(log.indexOf(due));
    QCOMPARE(log.overdue(), 2);
    log.setToday(QDate(1997, 9, 26));  // drawn yesterday now
    QCOMPARE(log.overdue(), 3);
    log.setToday(QDate(1997, 9, 1));  // drawn today, or later
    QCOMPARE(log.overdue(), 0);
    // A read counted against another day is counted again.
    log.assign(prepared);
    // The prepared lines carry a count of 2 made for 97/09/25, but the log's day is now 97/09/01,
    // when neither copy of due is past its draw. Using the carried count unchanged would give 2
    // here.
    QCOMPARE(log.overdue(), 0);
}

void TestEntryLog::keptTotalsMatchARecount()
{
    const ResultCode results[] = {ResultCode::Won, ResultCode::Lost, ResultCode::Pending};
    EntryLog log;
    // A line without any fields is among the first, so the kept totals must treat such a line as
    // the recount does, both while it is held and when it is taken out.
    log.assign({entry("97/01/01", ResultCode::Won), QStringLiteral("no result")});
    QRandomGenerator random(11);
    for (int step = 0; step < 500; ++step) {
        // The size is tested first so that an empty log always gets an insertion and the random
        // row below has a range to choose from. About one step in three removes a line, so the log
        // tends to grow while still shrinking often.
        if (log.size() > 0 && random.bounded(3) == 0) {
            log.removeAt(random.bounded(int(log.size())));
        } else {
            // The upper bound is exclusive, so months run from 1 to 12, and the padding turns 3
            // into 03. With so few different dates and results, many of the lines are exact
            // duplicates.
            const QString date = QStringLiteral("97/%1/01").arg(random.bounded(1, 13), 2, 10, QLatin1Char('0'));
            insertSorted(log, ComposeRecord(date, u"--/--/--", results[random.bounded(3)], u"c"));
        }
        // The comparison is made after every step, so a total that drifts is caught at the change
        // that caused it and not 500 steps later.
        QCOMPARE(log.totals(), CountTotals(log.lines()));
    }
}

void TestEntryLog::lineIsFollowedThroughChanges_data()
{
    // Column names and types have to agree with the QFETCH lines of the test, since Qt looks the
    // values up by name and checks the type at run time.
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("position");  // -1: the line is gone
    // The log is 97/02, 97/04 (followed, position 1), 97/06.
    QTest::newRow("nothing") << "" << 1;
    QTest::newRow("a line added before it") << "add 97/01" << 2;
    QTest::newRow("a line added after it") << "add 97/09" << 1;
    // An equal line goes after the one already held, so the followed line keeps row 1.
    QTest::newRow("an equal line added") << "add 97/04" << 1;
    QTest::newRow("the line before removed") << "remove 0" << 0;
    QTest::newRow("the line after removed") << "remove 2" << 1;
    QTest::newRow("the line itself removed") << "remove 1" << -1;
    // Following is by identity and not by text: once the line is removed, an equal one added later
    // does not bring the index back. Replacing the list ends the following in the same way, even
    // though the new list holds the same text.
    QTest::newRow("removed, then an equal line added") << "remove 1;add 97/04" << -1;
    QTest::newRow("the list replaced") << "assign" << -1;
    // Of the five added, 97/01 and 97/03 come before the followed line, and with 97/02 already
    // there it moves to row 3. The added 97/04 is equal to it and goes after it.
    QTest::newRow("many added at once, around it") << "addmany 97/01,97/05,97/04,97/09,97/03" << 3;
    QTest::newRow("many added at once, after it") << "addmany 97/07,97/05" << 1;
    // Just 97/02 is in the log; the other two months are not held and must not move the row any
    // further.
    QTest::newRow("many removed at once, before it") << "removemany 97/02,97/03,97/01" << 0;
    QTest::newRow("many removed at once, itself among them") << "removemany 97/06,97/04" << -1;
}

// The editor follows the line it opened through the model's own signals
// while other lines come and go.
void TestEntryLog::lineIsFollowedThroughChanges()
{
    QFETCH(QString, change);
    QFETCH(int, position);
    EntryLogModel model;
    model.assign({entry("97/02/01"), entry("97/04/01"), entry("97/06/01")});
    // A persistent index is kept up to date by the model's own insert, remove, layout and reset
    // notices, so a change reported wrongly shows up as a wrong row or a wrong validity.
    const QPersistentModelIndex followed(model.index(1));
    const QString line = model.log().at(1);
    // Steps are separated by semicolons, and the empty change of the first row gives no steps at
    // all. Each command word is tested with its trailing space, which keeps add apart from addmany
    // and remove apart from removemany.
    for (const QString &step : change.split(u';', Qt::SkipEmptyParts)) {
        if (step.startsWith(u"add "))
            model.insertLine(entry((step.mid(4) + "/01").toLatin1()));
        else if (step.startsWith(u"remove "))
            model.removeLine(step.mid(7).toInt());
        else if (step == u"assign")
            model.assign({line});
        else if (step.startsWith(u"addmany "))
            model.rearrange({}, [&] {
                QStringList lines;
                for (const QString &month : step.mid(8).split(u','))
                    lines << entry((month + "/01").toLatin1());
                return lines;
            }());
        else if (step.startsWith(u"removemany "))
            model.rearrange(
                [&] {
                    QStringList lines;
                    for (const QString &month : step.mid(11).split(u','))
                        lines << entry((month + "/01").toLatin1());
                    return lines;
                }(),
                {});
    }
    QCOMPARE(followed.isValid(), position >= 0);
    if (position >= 0) {
        QCOMPARE(followed.row(), position);
        // The row number alone could be right by chance, so the text at that row is compared as
        // well.
        QCOMPARE(model.log().at(position), line);
    }
}

void TestEntryLog::modelReportsEachChange()
{
    EntryLogModel model;
    // The tester listens to the model from here on and checks its structure and signals at each
    // change, reporting faults as test failures.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.assign({entry("97/06/01"), entry("97/02/01")});
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.data(model.index(0)).toString(), entry("97/02/01"));

    // The spy is made after assign, so it counts the one insertion that follows and nothing from
    // the filling of the model.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QCOMPARE(model.insertLine(entry("97/04/01")), 1);
    QCOMPARE(inserted.size(), 1);
    // Argument 1 of rowsInserted is the first new row; it has to agree with the row that
    // insertLine returned.
    QCOMPARE(inserted.first().at(1).toInt(), 1);
    QCOMPARE(model.data(model.index(1)).toString(), entry("97/04/01"));

    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    model.removeLine(0);
    QCOMPARE(removed.size(), 1);
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.log().totals().total, 2);
}

// The log's lines in order afterwards, and a view sorted by content
// following them, through one change of layout however many come.
void TestEntryLog::manyLinesJoinAsOneLayoutChange()
{
    EntryLogModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The variable letters follow no order of the contents: a holds content c and b holds content
    // a. This makes the log's order by date differ from the view's order by content.
    const QString a = entry("97/02/01", ResultCode::Won, u"c"), b = entry("97/04/01", ResultCode::Lost, u"a");
    model.assign({b, a});
    EntryViewModel view(model);
    view.sortOn(EntryColumn::Content);
    QAbstractItemModelTester viewTester(&view, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy moved(&model, &QAbstractItemModel::layoutChanged);

    const QString c = entry("97/01/01", ResultCode::Pending, u"d"), d = entry("97/03/01", ResultCode::Won, u"b");
    // The added b equals a line already held and has to be kept as a second copy. By date the
    // result is 97/01, 97/02, 97/03 and then 97/04 twice.
    model.rearrange({}, {d, b, c});
    QCOMPARE(inserted.size(), 0);
    QCOMPARE(moved.size(), 1);
    QCOMPARE(model.log().lines(), (QStringList{c, a, d, b, b}));
    // The numbers are the total, won, lost and pending: a and d are won, the two copies of b are
    // lost, and c is pending.
    QCOMPARE(model.log().totals(), (EntryTotals{5, 2, 2, 1}));
    QStringList shown;
    for (int row = 0; row < view.rowCount(); ++row)
        shown << view.index(row, 0).data().toString();
    QCOMPARE(shown, (QStringList{b, b, d, a, c}));  // contents a, a, b, c, d
}

void TestEntryLog::rearrangeTakesOutAndPutsIn_data()
{
    // Lines by letter: a 97/02 won, b 97/04 lost, c 97/05 overdue, d 97/07
    // overdue, e 97/09 not yet drawn (as of 97/09/25).
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QString>("added");
    QTest::addColumn<QString>("after");
    QTest::newRow("added among, an equal one after") << "bd"
                                                     << ""
                                                     << "dac"
                                                     << "abcdd";
    QTest::newRow("into an empty log") << ""
                                       << ""
                                       << "eca"
                                       << "ace";
    QTest::newRow("one of two equal lines") << "aab"
                                            << "a"
                                            << ""
                                            << "ab";
    QTest::newRow("both of two equal lines") << "aab"
                                             << "aa"
                                             << ""
                                             << "b";
    // The c is asked out of a log that has none, so just a is taken, and exactly one old row may
    // end up without a new place.
    QTest::newRow("a line not held is passed over") << "ab"
                                                    << "ca"
                                                    << ""
                                                    << "b";
    QTest::newRow("an import undone") << "acde"
                                      << "ed"
                                      << ""
                                      << "ac";
    // A line taken out and put in again by the same call counts as new and not as kept: b and c
    // both have no old row, and the old row of b has no new one.
    QTest::newRow("the same line out and in") << "ab"
                                              << "b"
                                              << "bc"
                                              << "abc";
    QTest::newRow("everything out") << "abcde"
                                    << "edcba"
                                    << ""
                                    << "";
}

void TestEntryLog::rearrangeTakesOutAndPutsIn()
{
    QFETCH(QString, before);
    QFETCH(QString, removed);
    QFETCH(QString, added);
    QFETCH(QString, after);
    const QDate today(1997, 9, 25);
    // Each letter has its own month, rising from a to e, so a string of letters in alphabetical
    // order is also the log's order and can be written directly as the expected result.
    const auto lines = [](const QString &letters) {
        QStringList made;
        for (const QChar letter : letters) {
            switch (letter.unicode()) {
            case 'a': made << ComposeRecord(u"97/02/01", u"97/03/01", ResultCode::Won, u"a"); break;
            case 'b': made << ComposeRecord(u"97/04/01", u"97/05/01", ResultCode::Lost, u"b"); break;
            case 'c': made << ComposeRecord(u"97/05/01", u"97/06/01", ResultCode::Pending, u"c"); break;
            case 'd': made << ComposeRecord(u"97/07/01", u"97/08/01", ResultCode::Pending, u"d"); break;
            default: made << ComposeRecord(u"97/09/01", u"97/10/01", ResultCode::Pending, u"e"); break;
            }
        }
        return made;
    };
    // Counts the letters of a string that belong to a given set. For abcdd, the set a gives 1 won,
    // cde gives 3 pending, and cd gives 3 overdue.
    const auto count = [&](const QString &letters, const char *which) {
        return qsizetype(std::count_if(letters.cbegin(), letters.cend(),
                                       [&](QChar l) { return QByteArray(which).contains(char(l.unicode())); }));
    };
    EntryLog log;
    // The day is set before the lines come in, so overdue counts are made against 97/09/25 and not
    // against the day the test is run.
    log.setToday(today);
    log.assign(lines(before));
    const EntryLog::Rearranged made = log.rearranged(lines(removed), lines(added));
    QCOMPARE(log.lines(), lines(before));  // the log itself is left as it was
    QCOMPARE(made.log.lines, lines(after));
    QCOMPARE(made.log.totals, (EntryTotals{after.size(), count(after, "a"), count(after, "b"), count(after, "cde")}));
    QCOMPARE(made.log.overdue, count(after, "cd"));
    // Each line kept is followed both ways; the others are the ones added.
    QCOMPARE(made.from.size(), std::size_t(after.size()));
    // The two tables are inverses over the kept lines: from gives the old row of each new row, to
    // gives the new row of each old one, and -1 stands for no counterpart. With bd before and dac
    // added, the b at old row 0 has to have to = 1, and from at row 1 has to be 0.
    QCOMPARE(made.to.size(), std::size_t(before.size()));
    qsizetype new_ = 0;
    for (std::size_t row = 0; row < made.from.size(); ++row) {
        if (made.from[row] < 0) {
            ++new_;
            continue;
        }
        QCOMPARE(made.log.lines.at(qsizetype(row)), log.at(made.from[row]));
        QCOMPARE(made.to[std::size_t(made.from[row])], qsizetype(row));
    }
    QCOMPARE(new_, added.size());
    // Lines taken out are old rows without a new place. Their number follows from the sizes: ab
    // before, b out and bc in gives abc, so 2 + 2 - 3 = 1.
    QCOMPARE(qsizetype(std::count(made.to.cbegin(), made.to.cend(), -1)), before.size() + added.size() - after.size());
    // The result is worked out first and adopted in a separate step, which is why the log could
    // still be compared with its old lines above.
    log.take(made);
    QCOMPARE(log.lines(), lines(after));
    QCOMPARE(log.overdue(), count(after, "cd"));
}

void TestEntryLog::viewFollowsManyLinesAtOnce_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("column");  // -1: the log's own order
    QTest::addColumn<bool>("large");  // searched on the thread, as a large log is
    QTest::newRow("every line, the log's order") << "" << -1 << false;
    QTest::newRow("a word of either case") << "banana" << -1 << false;
    QTest::newRow("a word of either case, on the thread") << "banana" << -1 << true;
    QTest::newRow("a result's name, sorted by content") << "勝" << int(EntryColumn::Content) << false;
    QTest::newRow("a result's name, on the thread") << "勝" << int(EntryColumn::Content) << true;
    QTest::newRow("every line, by entry date") << "" << int(EntryColumn::EntryDate) << false;
    QTest::newRow("a word, by result") << "an" << int(EntryColumn::Result) << false;
    QTest::newRow("a word, by result, on the thread") << "an" << int(EntryColumn::Result) << true;
}

// A view that followed the lines through a change of many is the view made
// afresh over the lines it left.
void TestEntryLog::viewFollowsManyLinesAtOnce()
{
    QFETCH(QString, query);
    QFETCH(int, column);
    QFETCH(bool, large);
    // The guard has to outlive both views of this test, since the threshold is read from shared
    // state whenever a view decides how to search.
    const auto restore = searchedOnTheThread(large);
    const QString apple = entry("97/02/01", ResultCode::Won, u"apple");
    const QString banana = entry("97/04/01", ResultCode::Lost, u"Banana");
    const QString cherry = entry("97/01/01", ResultCode::Pending, u"cherry");
    const QString split = entry("97/03/01", ResultCode::Won, u"banana split");
    const QString nut = entry("97/05/01", ResultCode::Lost, u"nut");
    const auto shownBy = [&](EntryViewModel &view) {
        QStringList shown;
        for (int row = 0; row < view.rowCount(); ++row)
            shown << view.index(row, 0).data().toString();
        return shown;
    };
    // Both views go through this same preparation, so a difference between them later can come
    // only from one having followed the change and the other not.
    const auto prepared = [&](EntryViewModel &view) {
        if (column >= 0)
            view.sortOn(EntryColumn(column));
        view.setSearch(query);
    };
    EntryLogModel model;
    model.assign({apple, banana, nut});
    EntryViewModel view(model);
    prepared(view);
    QVERIFY(settled(view));
    // Taken once the view has settled, so this is the complete result of the search over the three
    // first lines.
    const QStringList shownBefore = shownBy(view);
    QAbstractItemModelTester viewTester(&view, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.rearrange({apple, nut}, {cherry, split, banana});
    // An empty search has no word for the thread to look for, so this state in between is expected
    // only when there is one. No event loop runs between the change and these checks, so a result
    // of the thread cannot have been delivered yet.
    if (large && !query.isEmpty()) {
        // Until the thread has looked at the lines added, the lines kept
        // that were shown stay shown.
        QVERIFY(view.isSearching());
        QStringList kept = shownBefore;
        kept.removeAll(apple);
        kept.removeAll(nut);
        QCOMPARE(shownBy(view), kept);
    }
    QVERIFY(settled(view));

    EntryLogModel fresh;
    // Taking out apple and nut and adding three lines leaves these four, with banana twice. They
    // are given here in another order than the log's, and the comparison below confirms that both
    // logs agree before the views are compared.
    fresh.assign({banana, banana, cherry, split});
    QCOMPARE(model.log().lines(), fresh.log().lines());
    EntryViewModel freshView(fresh);
    prepared(freshView);
    QVERIFY(settled(freshView));
    QCOMPARE(shownBy(view), shownBy(freshView));
    QCOMPARE(view.shownTotals(), freshView.shownTotals());
    if (query == u"banana")
        QCOMPARE(shownBy(view), (QStringList{split, banana, banana}));
    // Made longer, the word narrows what the view keeps.
    view.setSearch(query + u'a');
    // The searches become a, bananaa, ana and so on. No content holds bananaa, so that row also
    // covers a view narrowed until nothing is left.
    freshView.setSearch(query + u'a');
    QVERIFY(settled(view));
    QVERIFY(settled(freshView));
    QCOMPARE(shownBy(view), shownBy(freshView));
}

void TestEntryLog::viewFollowsEachEdit_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("column");  // -1: the log's own order
    QTest::addColumn<bool>("descending");
    QTest::addColumn<bool>("large");  // searched on the thread, as a large log is
    // The rows mix an empty search with a word, the log's own order with a sort column, both
    // directions, and searching in place with searching on the thread. These take different paths
    // through the view but have to give the same lines.
    QTest::newRow("every line, the log's order") << "" << -1 << false << false;
    QTest::newRow("a word, the log's order") << "an" << -1 << false << false;
    QTest::newRow("a word, the log's order, on the thread") << "an" << -1 << false << true;
    QTest::newRow("every line, by entry date") << "" << int(EntryColumn::EntryDate) << false << false;
    QTest::newRow("every line, by entry date, descending") << "" << int(EntryColumn::EntryDate) << true << false;
    QTest::newRow("every line, by entry date, descending, on the thread")
        << "" << int(EntryColumn::EntryDate) << true << true;
    QTest::newRow("a word, by draw date") << "an" << int(EntryColumn::DrawDate) << false << false;
    QTest::newRow("a word, by draw date, descending") << "an" << int(EntryColumn::DrawDate) << true << false;
    QTest::newRow("every line, by result, descending") << "" << int(EntryColumn::Result) << true << false;
    QTest::newRow("a word, by result, on the thread") << "an" << int(EntryColumn::Result) << false << true;
    QTest::newRow("every line, by content") << "" << int(EntryColumn::Content) << false << false;
    QTest::newRow("a word, by content, descending, on the thread") << "an" << int(EntryColumn::Content) << true << true;
}

// Line by line as the editor adds and deletes, and many at once, the view
// shows what a plain filter and a sort of the log's lines give, and the
// line chosen stays chosen wherever it goes until it is deleted.
void TestEntryLog::viewFollowsEachEdit()
{
    QFETCH(QString, query);
    QFETCH(int, column);
    QFETCH(bool, descending);
    QFETCH(bool, large);
    const auto restore = searchedOnTheThread(large);
    const auto line = [](const char *date, const char *drawn, ResultCode result, const char16_t *content) {
        return ComposeRecord(QString::fromLatin1(date), QString::fromLatin1(drawn), result, content);
    };
    // The content holds a, an and ana, so every search used below keeps this line and its index
    // has to stay valid until the line is deleted. It shares its dates and result with banana
    // split, which makes the two equal on every column but the content.
    const QString chosen = line("97/05/01", "--/--/--", ResultCode::Lost, u"Banana");
    // Undated texts appear in both date columns, --/--/-- and いつか, so sorting by either date has
    // lines that name no day to place.
    const QStringList first{line("97/02/01", "97/03/01", ResultCode::Won, u"apple"),
                            chosen,
                            line("98/01/01", "98/02/01", ResultCode::Pending, u"mango"),
                            line("--/--/--", "97/06/01", ResultCode::Won, u"orange"),
                            line("97/05/01", "--/--/--", ResultCode::Lost, u"banana split"),
                            line("96/12/31", "いつか", ResultCode::Pending, u"cherry")};
    // The oracle: the lines holding the word in either case, ordered by
    // the column (the log's order among equals); descending reverses the
    // dates and, after them, the texts that name no day.
    const auto namesNoDay = [&](const QString &text) {
        const QStringList fields = text.split(u'\t');
        return column != int(EntryColumn::EntryDate) && column != int(EntryColumn::DrawDate)
            ? false
            : !fields.at(column).at(0).isDigit();
    };
    // The oracle reads this variable by reference, so it has to be changed together with each
    // later setSearch, or the two would filter by different words.
    QString searched = query;
    const auto expected = [&](const QStringList &lines) {
        QStringList shown;
        for (const QString &text : lines)
            if (text.contains(searched, Qt::CaseInsensitive))
                shown << text;
        if (column < 0)
            return shown;
        // A stable sort is needed because lines equal on the column must keep the log's order, in
        // which they arrive here.
        std::stable_sort(shown.begin(), shown.end(), [&](const QString &a, const QString &b) {
            return CompareOnColumn(a, b, EntryColumn(column)) < 0;
        });
        if (descending) {
            // This relies on the ascending sort having put every text without a day after the
            // dates. Turning 97/02/01, 98/01/01, --/--/-- around gives 98/01/01, 97/02/01,
            // --/--/--, so undated lines stay last. On the other columns the first part is the
            // whole list and the second is empty. Equal lines end up in reverse log order.
            const auto days = std::partition_point(shown.begin(), shown.end(),
                                                   [&](const QString &text) { return !namesNoDay(text); });
            std::reverse(shown.begin(), days);
            std::reverse(days, shown.end());
        }
        return shown;
    };
    EntryLogModel model;
    model.assign(first);
    EntryViewModel view(model);
    QAbstractItemModelTester viewTester(&view, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const Qt::SortOrder order = descending ? Qt::DescendingOrder : Qt::AscendingOrder;
    if (column >= 0) {
        view.sortOn(EntryColumn(column), order);
        QCOMPARE(view.sortColumn(), std::optional(EntryColumn(column)));
        QCOMPARE(view.sortOrder(), order);
    }
    // A line added while a large log is sorted on the thread.
    model.insertLine(line("97/03/01", "97/04/01", ResultCode::Lost, u"pear"));
    // Nothing waits between the sort, the insertion and this search, so in the large rows a
    // request can arrive while an earlier one is still running.
    view.setSearch(query);
    QVERIFY(settled(view));
    // Taken after the view has settled, since an index into rows still being searched might not
    // exist yet.
    const QPersistentModelIndex selected = view.mapFromSource(model.index(int(model.log().indexOf(chosen))));
    QVERIFY(selected.isValid());

    // Waits for the view, then compares its rows with the oracle, maps each row to the model and
    // back, and looks after the chosen line. The macros return on failure, so a failed check
    // leaves this lambda and the later steps still run.
    const auto check = [&](const char *step) {
        QVERIFY2(settled(view), step);
        QStringList shown;
        for (int row = 0; row < view.rowCount(); ++row) {
            const QModelIndex index = view.index(row, 0);
            shown << index.data().toString();
            QCOMPARE(view.mapToSource(index).data().toString(), shown.last());
            QCOMPARE(view.mapFromSource(view.mapToSource(index)), index);
        }
        QVERIFY2(shown == expected(model.log().lines()), step);
        // Once the chosen line is gone from the log this part is passed over, and the test itself
        // then asks that the index be invalid.
        if (model.log().indexOf(chosen) >= 0) {
            QVERIFY2(selected.isValid(), step);
            QCOMPARE(selected.data().toString(), chosen);
        }
    };
    check("as opened");
    const char16_t *const added[] = {u"Anchovy", u"zucchini", u"plantain", u"ant", u"kiwi", u"bandana"};
    const char *const dates[] = {"95/01/01", "99/09/09", "97/05/01", "--/--/--", "2001/1/1", "97/05/01"};
    for (std::size_t i = 0; i < std::size(added); ++i) {
        // The draw date is taken two places further on in the same list, so the two date columns
        // order the lines differently: Anchovy gets 95/01/01 and 97/05/01, kiwi gets 2001/1/1 and
        // 95/01/01. Some contents hold the word an and some do not, so insertions the view must
        // leave out are covered too.
        model.insertLine(line(dates[i], dates[(i + 2) % std::size(dates)], ResultCode(i % 3), added[i]));
        check("a line added");
    }
    // The copy lands directly after the original in the log, so the index must stay on the first
    // of two lines with the same text.
    model.insertLine(chosen);  // a copy
    check("a copy of the chosen line added");
    // Rows are looked up by text each time, because the insertions before have moved them.
    model.removeLine(model.log().indexOf(first.at(0)));
    check("a line before it deleted");
    model.removeLine(model.log().indexOf(first.at(2)));
    check("a line after it deleted");
    // The lines removed and added include some with the word an, orange and Pecan, and some
    // without, cherry and lime, so the view has to take and drop rows within one change.
    model.rearrange({first.at(3), first.at(5)},
                    {line("97/04/01", "--/--/--", ResultCode::Won, u"Pecan"),
                     line("99/01/01", "99/02/01", ResultCode::Lost, u"lime")});
    check("many lines out and in at once");
    // From an to ana, lines such as ant and Pecan must go while bandana stays. The narrowing
    // starts from rows that have been through all the edits above.
    searched = query + u'a';
    view.setSearch(searched);
    check("a longer word searched after the changes");
    model.removeLine(model.log().indexOf(chosen) + 1);  // the copy, added after it
    check("the copy of the chosen line deleted");
    model.removeLine(model.log().indexOf(chosen));
    check("the chosen line deleted");
    QVERIFY(!selected.isValid());
    searched.clear();
    // Lines that the narrower searches left out have to come back, so the view cannot rely on the
    // rows it kept.
    view.setSearch(searched);
    check("the search cleared");
}

void TestEntryLog::sizeRule_data()
{
    QTest::addColumn<QSizeF>("outer");
    QTest::addColumn<bool>("minimized");
    QTest::addColumn<QSizeF>("window");  // invalid: the rule does nothing
    QTest::addColumn<QSizeF>("list");
    // In each row with a result the list is the window less 330 in width and 1500 in height: 7785
    // - 330 = 7455 and 4215 - 1500 = 2715.
    QTest::newRow("design size") << QSizeF(7785, 4215) << false << QSizeF(7785, 4215) << QSizeF(7455, 2715);
    QTest::newRow("larger") << QSizeF(9000, 6000) << false << QSizeF(9000, 6000) << QSizeF(8670, 4500);
    QTest::newRow("too narrow") << QSizeF(5000, 4215) << false << QSizeF(7785, 4215) << QSizeF(7455, 2715);
    // Width and height are raised separately, to at least 7785 and 3200. Here 8000 is wide enough
    // and stays, while 1000 becomes 3200.
    QTest::newRow("too low") << QSizeF(8000, 1000) << false << QSizeF(8000, 3200) << QSizeF(7670, 1700);
    QTest::newRow("both") << QSizeF(100, 100) << false << QSizeF(7785, 3200) << QSizeF(7455, 1700);
    QTest::newRow("exactly the minimum") << QSizeF(7785, 3200) << false << QSizeF(7785, 3200) << QSizeF(7455, 1700);
    // A default QSizeF is invalid, and the test reads that as no outcome expected, even though the
    // size given is below both minimums.
    QTest::newRow("minimized") << QSizeF(100, 100) << true << QSizeF() << QSizeF();
}

void TestEntryLog::sizeRule()
{
    QFETCH(QSizeF, outer);
    QFETCH(bool, minimized);
    QFETCH(QSizeF, window);
    QFETCH(QSizeF, list);
    const auto outcome = LogSizeRule::Apply(outer, minimized);
    QCOMPARE(outcome.has_value(), window.isValid());
    if (!outcome)
        return;
    QCOMPARE(outcome->window, window);
    // The flag must be set exactly when the rule altered the size: false for a window already at
    // the minimum, true for one raised to it.
    QCOMPARE(outcome->windowChanged, window != outer);
    QCOMPARE(outcome->list, list);
}

void TestEntryLog::columnStops_data()
{
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<QList<int>>("lefts");
    // Stops at 100, 200, 300, then every 64.
    QTest::newRow("no TAB") << QList<int>{50} << QList<int>{0};
    QTest::newRow("columns of the proposed width") << QList<int>{64, 64, 32, 80} << QList<int>{0, 100, 200, 300};
    // The first text ends at 150, so the next starts at 200; that ends at 264 and the next starts
    // at 300; that ends at 332, past the listed stops, and the last starts at 300 + 64 = 364.
    QTest::newRow("a wide first field shifts the rest") << QList<int>{150, 64, 32, 10} << QList<int>{0, 200, 300, 364};
    // A field ending exactly at 100 moves on to 200, since the next stop has to lie beyond the end
    // of the text. Empty fields move on for the same reason and do not share a place.
    QTest::newRow("text ending on a stop goes on") << QList<int>{100, 10} << QList<int>{0, 200};
    QTest::newRow("empty fields") << QList<int>{0, 0, 0, 0, 0} << QList<int>{0, 100, 200, 300, 364};
    // The fourth text runs from 300 to 500. The stops after 300 are 364, 428, 492 and 556, and 556
    // is the first one beyond it.
    QTest::newRow("past the last stop") << QList<int>{64, 64, 32, 200, 5} << QList<int>{0, 100, 200, 300, 556};
}

void TestEntryLog::columnStops()
{
    QFETCH(QList<int>, widths);
    QFETCH(QList<int>, lefts);
    // The stops are passed out of order on purpose of the check: the expected places hold only if
    // they are used in rising order.
    const ColumnStops stops({300, 100, 200}, 64);
    QCOMPARE(stops.segmentLefts(widths), lefts);
}

// A core application without a GUI is enough, as the models need no widgets, and it provides the
// event loop that the waits depend on. The moc output is included after the class because Q_OBJECT
// is used in a source file and the generated code needs the full definition.
QTEST_GUILESS_MAIN(TestEntryLog)
#include "test_entrylog.moc"
