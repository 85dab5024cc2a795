/*
 * Checks searching, sorting and the marking of overdue entries in the log window by typing,
 * clicking and picking from the menu, then reading back what the list shows. Two orders run
 * through the tests: the log's own, which the file keeps and listLines returns, and the shown one,
 * which a search or a sort changes and shownLines returns. Positions such as ListIndex count in
 * the log's own order, whatever is shown. Expected results are mostly given as indexes into one
 * table of five entries, and the fixture's day, 1997-09-25, decides which of them are overdue.
 */
#include "desktop/fonts.h"
#include "entrylog/entryviewmodel.h"
#include "entrylog/llist.h"
#include "logfixture.h"
#include "entrylog/setcont.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

namespace {

// The three results as record and the editor's boxes number them. Sorting by result follows these
// numbers, wins first.
constexpr int Won = 0;
constexpr int Lost = 1;
constexpr int Pending = 2;

// Widgets are looked up by object name, so renaming one in the window makes this return null.
QAbstractItemView *list1(QWidget *log)
{
    return log->findChild<QAbstractItemView *>(QStringLiteral("List1"));
}

QLineEdit *searchBox(QWidget *log)
{
    return log->findChild<QLineEdit *>(QStringLiteral("SearchBox"));
}

// Types text into the box one character at a time, as keys would.
void type(QLineEdit *box, const QString &text)
{
    // The text travels with Key_unknown because these characters have no key code of their own.
    // What is already in the box stays, so a second call adds to the search.
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// The lines as the list shows them, top to bottom.
QStringList shownLines(QWidget *log)
{
    // The view's model holds the lines after search and sort, so lines the search leaves out are
    // missing here.
    QAbstractItemModel *model = list1(log)->model();
    QStringList lines;
    for (int row = 0; row < model->rowCount(); ++row)
        lines << model->index(row, 0).data().toString();
    return lines;
}

// The caption must match exactly; the first label that has it is returned, or null if none does.
// The headings are plain labels that take clicks.
QLabel *heading(QWidget *log, const char16_t *caption)
{
    for (QLabel *label : log->findChildren<QLabel *>())
        if (label->text() == QString::fromUtf16(caption))
            return label;
    return nullptr;
}

}  // namespace

class TestLogFind : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void typingFiltersAndShowsTheirTotals();
    void filteredAndSortedViewEditsAndDeletesTheRightEntry();
    void headingClicksSortReverseAndRestore();
    void sortMenuSortsAsTheHeadingsDo();
    void storedEntryLandsInTheSortedPlace();
    void chosenLineInSightAfterASortOnTheThread();
    void overdueEntriesAreMarkedAndCounted();
    void findBarTextsShareTheBarsFont();

private:
    std::unique_ptr<LogFixture> f;
    // 1997-09-25 is today in the fixture's desktop.
    const QStringList lines{
        record("97/08/01", "97/09/01", Pending, "商品券 A"),  // overdue
        record("97/08/15", "97/10/31", Pending, "旅行券"), record("97/09/01", "97/09/10", Won, "商品券 B"),
        record("99/01/01", "--/--/--", Lost, "テレビ"), record("00/02/02", "00/03/03", Lost, "商品券 C")};
    // The log's own order, by the whole line's text: "00/..." comes first.
    const QStringList logOrder{lines[4], lines[0], lines[1], lines[2], lines[3]};
};

void TestLogFind::initTestCase()
{
    // Done once, before any window is made, so the fonts compared in the last test are resolved
    // with the substitutes in place.
    Fonts::installSubstitutes();
}

void TestLogFind::init()
{
    // The log is not written here: a test writes its own lines first and then calls open, which
    // reads them.
    f = std::make_unique<LogFixture>();
}

void TestLogFind::cleanup()
{
    f.reset();
}

void TestLogFind::typingFiltersAndShowsTheirTotals()
{
    f->writeLog(lines);
    lList &log = f->open();
    QLabel *shown = log.findChild<QLabel *>(QStringLiteral("ShownTotals"));
    // The summary of the shown lines stays hidden as long as nothing is searched for.
    QVERIFY(shown->isHidden());

    type(searchBox(&log), QStringLiteral("商品券"));
    QCOMPARE(shownLines(&log), (QStringList{lines[4], lines[0], lines[2]}));
    QVERIFY(!shown->isHidden());
    // One win and one loss among the three lines. The pending one is left out of the rate, so it
    // is 1 of 2, or 50%.
    QCOMPARE(shown->text(), QStringLiteral("表示3件：勝1\u3000負1\u3000まだ1\u3000勝率50%"));
    // The totals of the whole log stay as they are.
    QCOMPARE(shownTotals(&log), (QStringList{"5", "1", "2", "2", "33"}));

    // The space starts a second word, which must match as well, and 負 is found in the result, not
    // in the contents. Of the three lines only lines[4] is a loss.
    type(searchBox(&log), QStringLiteral(" 負"));
    QCOMPARE(shownLines(&log), QStringList{lines[4]});
    QCOMPARE(shown->text(), QStringLiteral("表示1件：勝0\u3000負1\u3000まだ0\u3000勝率0%"));

    // Escape in the box empties it.
    QTest::keyClick(searchBox(&log), Qt::Key_Escape);
    QCOMPARE(searchBox(&log)->text(), QString());
    QCOMPARE(shownLines(&log), logOrder);
    QVERIFY(shown->isHidden());
}

void TestLogFind::filteredAndSortedViewEditsAndDeletesTheRightEntry()
{
    f->writeLog(lines);
    lList &log = f->open();
    // The clicks below go to positions worked out from the layout, so the window has to be on the
    // screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&log));
    type(searchBox(&log), QStringLiteral("商品券"));
    QTest::mouseClick(heading(&log, u"内容"), Qt::LeftButton);
    QTest::mouseClick(heading(&log, u"内容"), Qt::LeftButton);  // descending: C, B, A
    QCOMPARE(shownLines(&log), (QStringList{lines[4], lines[2], lines[0]}));

    // The second line shown is at the log's position 3.
    QAbstractItemView *list = list1(&log);
    const QPoint at = list->visualRect(list->model()->index(1, 0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(log.ListIndex(), 3);
    QTest::mouseClick(log.findChild<QPushButton *>(QStringLiteral("Command2")), Qt::LeftButton);
    Setcont *editor = f->windows->editorWindow();
    QVERIFY(editor);
    QCOMPARE(editor->boxes().content, QStringLiteral("商品券 B"));
    QCOMPARE(f->windows->EditIndex(), 3);
    // The new contents still match the search, so the entry stays in view, and the dates are
    // unchanged, so its place in the log stays the same.
    editor->setBoxes({QStringLiteral("97/09/01"), QStringLiteral("97/09/10"), QStringLiteral("商品券 B2"), Lost});
    // The editor and the log window both have a button named Command2; the search starts at the
    // editor to get the right one.
    QTest::mouseClick(editor->findChild<QPushButton *>(QStringLiteral("Command2")), Qt::LeftButton);
    const QString changed = record("97/09/01", "97/09/10", Lost, "商品券 B2");
    QCOMPARE(listLines(log), (QStringList{lines[4], lines[0], lines[1], changed, lines[3]}));
    // The changed entry keeps the middle place, since B2 still sorts between C and A.
    QCOMPARE(shownLines(&log), (QStringList{lines[4], changed, lines[0]}));

    // Delete the first line shown: the log's first.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
    // Here the shown row and the log's position happen to agree: both are 0.
    QCOMPARE(log.ListIndex(), 0);
    f->desktop.messageAnswers = {MessageButton::Ok};
    QTest::mouseClick(log.findChild<QPushButton *>(QStringLiteral("Command3")), Qt::LeftButton);
    QCOMPARE(listLines(log), (QStringList{lines[0], lines[1], changed, lines[3]}));
    QCOMPARE(shownLines(&log), (QStringList{changed, lines[0]}));

    // The file keeps the log's own order.
    log.close();
    // The file also has lines[1] and lines[3], which the search kept out of view.
    QCOMPARE(f->fileLines(), (QStringList{lines[0], lines[1], changed, lines[3]}));
}

void TestLogFind::headingClicksSortReverseAndRestore()
{
    f->writeLog(lines);
    lList &log = f->open();
    QVERIFY(QTest::qWaitForWindowExposed(&log));
    QLabel *mark = log.findChild<QLabel *>(QStringLiteral("SortMark"));
    // The numbers are indexes into lines. Descending 勝敗 is the exact reverse of ascending, ties
    // included: 2, 4, 3, 0, 1 becomes 1, 0, 3, 4, 2. Descending 抽選日 is not, because lines[3] has
    // no draw date and stays at the end both ways.
    const struct {
        const char16_t *heading;
        QList<int> ascending;  // by hand, from the table above
        QList<int> descending;
    } columns[] = {
        {u"応募日", {0, 1, 2, 3, 4}, {4, 3, 2, 1, 0}},  // 97, 97, 97, 1999, 2000
                                                        // 97/09/01, 97/09/10, 97/10/31, 2000/03/03; none last both ways
        {u"抽選日", {0, 2, 1, 4, 3}, {4, 1, 2, 0, 3}},
        {u"勝敗", {2, 4, 3, 0, 1}, {1, 0, 3, 4, 2}},   // ties in the log's order
        {u"内容", {3, 0, 2, 4, 1}, {1, 4, 2, 0, 3}}};  // テレビ, 商品券 A, B, C, 旅行券
    // Each heading goes through three clicks: ascending, descending, and back to the log's order
    // with the mark hidden. So the next column starts from an unsorted list.
    for (const auto &column : columns) {
        QStringList ascending, descending;
        for (int row : column.ascending)
            ascending << lines[row];
        for (int row : column.descending)
            descending << lines[row];
        QTest::mouseClick(heading(&log, column.heading), Qt::LeftButton);
        QCOMPARE(shownLines(&log), ascending);
        QCOMPARE(mark->text(), QStringLiteral("▲"));
        QTest::mouseClick(heading(&log, column.heading), Qt::LeftButton);
        QCOMPARE(shownLines(&log), descending);
        QCOMPARE(mark->text(), QStringLiteral("▼"));
        QTest::mouseClick(heading(&log, column.heading), Qt::LeftButton);
        QCOMPARE(shownLines(&log), logOrder);
        QVERIFY(mark->isHidden());
    }
}

void TestLogFind::sortMenuSortsAsTheHeadingsDo()
{
    f->writeLog(lines);
    lList &log = f->open();
    QMenu *menu = log.findChild<QToolButton *>(QStringLiteral("ToolsButton"))->menu();
    QMenu *sorting = nullptr;
    for (QAction *action : menu->actions())
        if (action->menu() && action->text().startsWith(u"並べ替え"))
            sorting = action->menu();
    QVERIFY(sorting);
    // The sort menu's entries are taken by position, in the order of the columns; the caption
    // checks catch a menu that has been rearranged.
    QAction *byDraw = sorting->actions().at(1);
    QVERIFY(byDraw->text().startsWith(u"抽選日"));
    const QStringList byDrawAscending{lines[0], lines[2], lines[1], lines[4], lines[3]};
    byDraw->trigger();
    QCOMPARE(shownLines(&log), byDrawAscending);
    // Straight to another column, ascending again: sorted by that one.
    QAction *byContent = sorting->actions().at(3);
    QVERIFY(byContent->text().startsWith(u"内容"));
    byContent->trigger();
    QCOMPARE(shownLines(&log), (QStringList{lines[3], lines[0], lines[2], lines[4], lines[1]}));
    // Coming back from another column starts with ascending again. The next trigger picks the same
    // column a second time, and that reverses it.
    byDraw->trigger();
    QCOMPARE(shownLines(&log), byDrawAscending);
    byDraw->trigger();
    QCOMPARE(shownLines(&log), (QStringList{lines[4], lines[1], lines[2], lines[0], lines[3]}));
    // If no entry had this caption, nothing would be triggered and the list would stay descending,
    // so the comparison after the loop would fail.
    for (QAction *action : menu->actions())
        if (action->text().startsWith(u"元の並び順"))
            action->trigger();
    QCOMPARE(shownLines(&log), logOrder);
}

void TestLogFind::storedEntryLandsInTheSortedPlace()
{
    f->writeLog(lines);
    lList &log = f->open();
    QTest::mouseClick(heading(&log, u"勝敗"), Qt::LeftButton);
    // By text, 01/01/01 follows 00/02/02, so the entry becomes the log's second. Sorted by result
    // it ties with the other win, lines[2], and the log's order settles the tie, which puts it
    // first.
    const QString won = record("01/01/01", "01/02/01", Won, "後から");
    // The second argument is the line to replace; empty, as here, it stores a new entry.
    log.StoreEntry(won, {});
    QCOMPARE(shownLines(&log), (QStringList{won, lines[2], lines[4], lines[3], lines[0], lines[1]}));
    QCOMPARE(listLines(log), (QStringList{lines[4], won, lines[0], lines[1], lines[2], lines[3]}));
}

// A log sorted on the thread, as a large one is: once the new order is in,
// the line chosen before is still chosen, and scrolled into sight.
void TestLogFind::chosenLineInSightAfterASortOnTheThread()
{
    const qsizetype background = EntryViewModel::BackgroundLines;
    // The limit is static and shared with the other tests. The guard puts it back even when a
    // failed check returns early.
    const auto restore = qScopeGuard([&] { EntryViewModel::BackgroundLines = background; });
    EntryViewModel::BackgroundLines = 0;
    QStringList many;
    // 28 days to a month keep the dates valid, different and rising: i = 0 gives 97/01/01 and i =
    // 299 gives 97/11/20.
    for (int i = 0; i < 300; ++i) {
        const QByteArray date = QStringLiteral("97/%1/%2")
                                    .arg(1 + i / 28, 2, 10, QLatin1Char('0'))
                                    .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                                    .toLatin1();
        // Contents in the reverse order of the dates.
        const QByteArray content = QStringLiteral("商品券 %1").arg(999 - i).toUtf8();
        // The contents count from 999 down to 700, three digits throughout, so sorting them as
        // text is the same as sorting by number.
        many << record(date.constData(), "--/--/--", Pending, content.constData());
    }
    f->writeLog(many);
    lList &log = f->open();
    QVERIFY(QTest::qWaitForWindowExposed(&log));
    QAbstractItemView *list = list1(&log);
    log.setListIndex(0);  // the first line, 97/01/01
    // Set up before the click, so no signal is missed.
    QSignalSpy shown(&log.view(), &EntryViewModel::searchShown);
    QTest::mouseClick(heading(&log, u"内容"), Qt::LeftButton);
    // isSearching decides whether to wait at all: wait() looks only for a further signal and would
    // time out if the last one had already come.
    while (log.view().isSearching())
        QVERIFY(shown.wait(10000));
    QCOMPARE(shownLines(&log).first(), many.last());
    // The last line by date is now shown first, while ListIndex still leads to 97/01/01, which has
    // moved to the bottom, row 299.
    QCOMPARE(log.List(log.ListIndex()), many.first());
    const QRect chosen = list->visualRect(list->currentIndex());
    QCOMPARE(list->currentIndex().row(), many.size() - 1);
    QVERIFY(list->viewport()->rect().contains(chosen));
}

void TestLogFind::overdueEntriesAreMarkedAndCounted()
{
    f->writeLog(lines);
    lList &log = f->open();
    QLabel *overdue = log.findChild<QLabel *>(QStringLiteral("OverdueCount"));
    // Two entries with a draw date are pending. 97/09/01 has passed by 1997-09-25, 97/10/31 has
    // not.
    QCOMPARE(overdue->text(), QStringLiteral("期限切れ1件"));
    QAbstractItemModel *model = list1(&log)->model();
    // Row 1 in the log's order is lines[0], the overdue one. The other rows must have no colour of
    // their own.
    for (int row = 0; row < model->rowCount(); ++row)
        QCOMPARE(model->index(row, 0).data(Qt::ForegroundRole).isValid(), row == 1);

    // A later day: the entry drawn on 97/10/31 is overdue too.
    f->desktop.today = QDate(1997, 11, 1);
    // The day changes under an open window; this call brings the count and the marks up to date.
    log.RefreshTotals();
    QCOMPARE(overdue->text(), QStringLiteral("期限切れ2件"));
    QVERIFY(model->index(2, 0).data(Qt::ForegroundRole).isValid());

    // The result is looked up and set: no longer overdue.
    log.StoreEntry(record("97/08/01", "97/09/01", Lost, "商品券 A"), log.lineAt(1));
    // Storing with lineAt(1) replaced the old line rather than adding one, so lines[1] is the only
    // overdue entry left.
    QCOMPARE(overdue->text(), QStringLiteral("期限切れ1件"));
    // The search knows 期限切れ as a state: the word is not in the text of lines[1], and yet it finds
    // that entry.
    type(searchBox(&log), QStringLiteral("期限切れ"));
    QCOMPARE(shownLines(&log), QStringList{lines[1]});
}

// The summary and the overdue count are in the bar's font, also while the
// count is drawn in red.
void TestLogFind::findBarTextsShareTheBarsFont()
{
    f->writeLog(lines);
    lList &log = f->open();
    type(searchBox(&log), QStringLiteral("商品券"));
    QLabel *shown = log.findChild<QLabel *>(QStringLiteral("ShownTotals"));
    QLabel *overdue = log.findChild<QLabel *>(QStringLiteral("OverdueCount"));
    // QFontInfo describes the font really used, after substitution, where QFont holds only what
    // was asked for.
    const QFontInfo bar(searchBox(&log)->font());
    // One entry is overdue on the first day and none on the second, so the count is checked both
    // in red and in the plain colour.
    for (const QDate today : {QDate(1997, 9, 25), QDate(1997, 8, 1)}) {
        f->desktop.today = today;
        log.RefreshTotals();
        const bool any = overdue->text() != QStringLiteral("期限切れ0件");
        QCOMPARE(any, today == QDate(1997, 9, 25));
        for (QLabel *text : {shown, overdue}) {
            const QFontInfo drawn(text->font());
            QCOMPARE(drawn.family(), bar.family());
            QCOMPARE(drawn.pointSizeF(), bar.pointSizeF());
        }
        QCOMPARE(overdue->palette().color(QPalette::WindowText) == QColor(176, 0, 0), any);
    }
}

QTEST_MAIN(TestLogFind)
#include "test_logfind.moc"
