/*
 * Drives the log window lList through a LogFixture, which supplies the data folder, opens the
 * window and records the messages it would show, and checks what appears on screen and what ends
 * up in the file. init() builds a new fixture before each test row and cleanup() destroys it, so
 * rows do not depend on each other. A test that needs entries writes the log before it opens the
 * window, because the list is read on opening; it then acts by mouse, key or StoreEntry. Functions
 * ending in _data fill the table for the test of the same name. The free helpers find widgets,
 * walk the tab order and measure how legible painted text is.
 */
#include "entrylog/entrylinedelegate.h"
#include "core/entrylogmessages.h"
#include "desktop/fonts.h"
#include "entrylog/llist.h"
#include "logfixture.h"
#include "support/filebytes.h"
#include "support/readonlyfolder.h"
#include "entrylog/setcont.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QPainter>
#include <QStringListModel>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

#include <sys/stat.h>

namespace {

// The file's inode: a save replaces the file, and with it the inode.
ino_t FileId(const QString &path)
{
    struct stat st {};
    // A failed stat, as for a missing file, gives 0 instead of an error, so a caller that needs
    // the file to exist has to check that itself.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

}  // namespace

namespace {

// Passed to entry() as the result. An entry() without one counts as pending, as the totals in
// loadsTheFileSorted show.
constexpr int Won = 0;
constexpr int Lost = 1;
// The find bar over the designed window: 450 twips.
constexpr int FindBarPixels = 30;

QAbstractItemView *list1(QWidget *log)
{
    // findChild searches the whole tree below the window by object name and gives null when there
    // is no such view.
    return log->findChild<QAbstractItemView *>(QStringLiteral("List1"));
}

QLabel *labelWithText(QWidget *window, const QString &text)
{
    // The caption must match exactly and the first match wins, so this suits captions that only
    // one label in the window bears.
    for (QLabel *label : window->findChildren<QLabel *>())
        if (label->text() == text)
            return label;
    return nullptr;
}

// The widgets the Tab key visits from first, in order.
QList<QWidget *> tabChain(QWidget *first, int count)
{
    // The first widget goes in unchecked and counts towards count, so a chain of 7 holds six
    // further stops.
    QList<QWidget *> chain{first};
    // The focus chain is a ring: past the last widget it comes back to first, so asking for one
    // stop more than there are shows that the ring closes. TabFocus is a single bit that
    // StrongFocus and WheelFocus contain as well, hence the mask instead of an equality. The loop
    // ends only once count stops are found.
    for (QWidget *w = first->nextInFocusChain(); chain.size() < count; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled())
            chain << w;
    return chain;
}

QStringList repeated(int count, const QString &line)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << line;
    return lines;
}

// Pixels of rect that stand out from its commonest colour by at least a
// third of the grey scale: the text a reader can make out.
int legiblePixels(const QImage &image, const QRect &rect)
{
    // Counting colours first makes the background whatever fills the largest part of the
    // rectangle, so a selected row is measured against its highlight and not against white.
    QHash<QRgb, int> counts;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb background = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most)
            most = it.value(), background = it.key();
    // qGray runs from 0 to 255, so 85 is a third of the scale: on white (255) a pixel counts from
    // grey 170 downwards, and paler edges of letters do not. The background differs from itself by
    // 0 and never counts.
    int legible = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (qAbs(qGray(it.key()) - qGray(background)) >= 85)
            legible += it.value();
    return legible;
}

}  // namespace

// Qt Test finds the tests by their being private slots and pairs a _data slot with its test by
// name. Renaming one of a pair without the other leaves the test without its table, and its QFETCH
// calls fail.
class TestLogWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void windowAsDesigned();
    void controlsAsDesigned_data();
    void controlsAsDesigned();
    void headingsAsDesigned();
    void listHasFocusAndTabOrder();
    void loadsTheFileSorted();
    void missingFileGivesEmptyListAndZeros();
    void totalsShown_data();
    void totalsShown();
    void deleteAsks_data();
    void deleteAsks();
    void pressOnListEnablesButtons();
    void keyboardChoiceEnablesButtonsAndEnterAdds();
    void doubleClickOpensEditor();
    void screenReadersSeeTheLinesInSight();
    void screenReadersHearNamesAndTotals();
    void storedEntryIsChosenAndInSight();
    void keysAndScrollingReachEveryLine_data();
    void keysAndScrollingReachEveryLine();
    void firstDisplayKeepsDesignSize();
    void sizeRuleKeepsMinimum();
    void listFollowsWindowSize();
    void createdOnceClosedSavedCreatedAfresh();
    void placeAndSizeAreRememberedPerDataFolder();
    void unreadableFileIsNeverOverwritten_data();
    void unreadableFileIsNeverOverwritten();
    void failedSaveIsReported();
    void changeAfterAFailedSaveSavesBoth();
    void closeAfterSavedChangesWritesNothing_data();
    void closeAfterSavedChangesWritesNothing();
    void closeWithoutChangesWritesNothing_data();
    void closeWithoutChangesWritesNothing();
    void columnsLineUpUnderHeadings();
    void hugeLinePaintsAsItsStartDoes_data();
    void hugeLinePaintsAsItsStartDoes();
    void selectedLineShowsItsText_data();
    void selectedLineShowsItsText();

private:
    // Owned here so that cleanup() can end its life between rows. References taken from it, such
    // as the lList that open() returns, are good only until then.
    std::unique_ptr<LogFixture> f;
};

void TestLogWindow::initTestCase()
{
    // Done once, before any window exists, because the design tests compare the fonts of the
    // widgets with Fonts::installedFamily.
    Fonts::installSubstitutes();
}

void TestLogWindow::init()
{
    f = std::make_unique<LogFixture>();
}

void TestLogWindow::cleanup()
{
    // Qt Test calls this after a failed or skipped row too, so a QCOMPARE that returns early still
    // releases the fixture.
    f.reset();
}

void TestLogWindow::windowAsDesigned()
{
    // No log is written first: the design of the window can be checked with an empty list.
    lList &log = f->open();
    QCOMPARE(log.objectName(), QStringLiteral("lList"));
    QCOMPARE(log.windowTitle(), QStringLiteral("応募データベース"));
    QVERIFY(log.windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(log.windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(log.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!log.isModal());
    QCOMPARE(log.palette().color(QPalette::Window), QColor(255, 255, 224));
    QCOMPARE(log.font().family(), Fonts::installedFamily(Fonts::gothic()));
    QCOMPARE(log.font().pointSizeF(), 12.0);
    QCOMPARE(list1(&log)->font().family(), Fonts::installedFamily(Fonts::gothic()));
    // At 15 twips to the pixel (7, 70) is 105 x 1050 twips, measured inside the list's parent
    // widget.
    QCOMPARE(list1(&log)->pos(), QPoint(7, 70));
    QVERIFY(log.isVisible());
}

void TestLogWindow::controlsAsDesigned_data()
{
    QTest::addColumn<QString>("name");
    // Kept in twips and turned into pixels by the test: 105, 420, 750, 225 becomes 7, 28, 50, 15.
    QTest::addColumn<QRect>("twips");
    // Compared only where the control proves to be a QLabel or a QPushButton.
    QTest::addColumn<QString>("caption");
    QTest::newRow("Label9 total") << "Label9" << QRect(105, 420, 750, 225) << "0";
    QTest::newRow("Label10 won") << "Label10" << QRect(945, 420, 750, 225) << "0";
    QTest::newRow("Label11 lost") << "Label11" << QRect(1785, 420, 750, 225) << "0";
    // The numbers in the names do not follow the places: Label13 at 2625 stands to the left of
    // Label12 at 3675.
    QTest::newRow("Label13 rate") << "Label13" << QRect(2625, 420, 750, 225) << "0";
    QTest::newRow("Label12 pending") << "Label12" << QRect(3675, 420, 750, 225) << "0";
    QTest::newRow("Shape1") << "Shape1" << QRect(105, 105, 4425, 540) << "";
    QTest::newRow("Command1 add") << "Command1" << QRect(4620, 105, 960, 435) << "追加";
    QTest::newRow("Command2 update") << "Command2" << QRect(5670, 105, 960, 435) << "更新";
    QTest::newRow("Command3 delete") << "Command3" << QRect(6720, 105, 855, 435) << "削除";
}

void TestLogWindow::controlsAsDesigned()
{
    QFETCH(QString, name);
    QFETCH(QRect, twips);
    QFETCH(QString, caption);
    lList &log = f->open();
    QWidget *control = log.findChild<QWidget *>(name);
    QVERIFY(control);
    // This is integer division. The figures in the table are multiples of 15, so nothing is lost;
    // a new row with another figure would be cut down to the whole pixel.
    const QRect expected(twips.x() / 15, twips.y() / 15, twips.width() / 15, twips.height() / 15);
    QCOMPARE(control->geometry(), expected);
    if (auto *label = qobject_cast<QLabel *>(control)) {
        QCOMPARE(label->text(), caption);
        // Only the horizontal part is compared, which leaves the vertical alignment free.
        QCOMPARE(label->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        // Without a fill of its own the label lets the colour of what lies behind it show through.
        QVERIFY(!label->autoFillBackground());
    }
    if (auto *push = qobject_cast<QPushButton *>(control)) {
        QCOMPARE(push->text(), caption);
        QCOMPARE(push->font().family(), Fonts::installedFamily(Fonts::proportionalGothic()));
        QCOMPARE(push->font().pointSizeF(), 9.0);
        // With no line chosen only Command1, which needs none, can be used. As the default button
        // it also takes Enter, which keyboardChoiceEnablesButtonsAndEnterAdds relies on.
        QCOMPARE(push->isEnabled(), name == u"Command1");
        QCOMPARE(push->isDefault(), name == u"Command1");
    }
}

void TestLogWindow::headingsAsDesigned()
{
    lList &log = f->open();
    const struct {
        const char16_t *text;
        QPoint twips;
        // Picks face and size together: true is the proportional face at 9 points, false the
        // gothic at 12.
        bool small;
    } headings[] = {{u"総数", {315, 105}, false},  {u"勝", {1365, 105}, false},    {u"負", {2205, 105}, false},
                    {u"勝率", {2940, 105}, false}, {u"まだ", {3885, 105}, false},  {u"%", {3465, 420}, false},
                    {u"応募日", {210, 735}, true}, {u"抽選日", {2100, 735}, true}, {u"勝敗", {3990, 735}, true},
                    {u"内容", {5670, 735}, true}};
    for (const auto &heading : headings) {
        QLabel *found = labelWithText(&log, QString::fromUtf16(heading.text));
        QVERIFY2(found, qPrintable(QString::fromUtf16(heading.text)));
        // QPoint divides by a real number and rounds, but these places are multiples of 15 and
        // come out exact: (3990, 735) gives (266, 49).
        QCOMPARE(found->pos(), heading.twips / 15);
        QCOMPARE(found->font().family(),
                 Fonts::installedFamily(heading.small ? Fonts::proportionalGothic() : Fonts::gothic()));
        QCOMPARE(found->font().pointSizeF(), heading.small ? 9.0 : 12.0);
    }
    // The loop finds the percent sign by its caption alone; this ties it to the name Label14.
    QCOMPARE(label(&log, "Label14")->text(), QStringLiteral("%"));
}

void TestLogWindow::listHasFocusAndTabOrder()
{
    lList &log = f->open();
    // The window keeps its own record of the focus child, which holds even while the window is not
    // active, so there is no wait here.
    QCOMPARE(log.focusWidget(), list1(&log));
    // tabChain passes over disabled widgets, and both buttons are off while no line is chosen.
    // With them on there are six stops, and the seventh is the list again.
    for (const char *name : {"Command2", "Command3"})
        button(&log, name)->setEnabled(true);
    // The designed order, then the find bar's search box and その他.
    QCOMPARE(tabChain(list1(&log), 7),
             (QList<QWidget *>{list1(&log), button(&log, "Command1"), button(&log, "Command2"),
                               button(&log, "Command3"), log.findChild<QWidget *>(QStringLiteral("SearchBox")),
                               log.findChild<QWidget *>(QStringLiteral("ToolsButton")), list1(&log)}));
}

void TestLogWindow::loadsTheFileSorted()
{
    // Written out of date order, so the comparison below can only hold if the window sorts as it
    // loads.
    f->writeLog({entry("98/01/05", Won), entry("97/09/25", Lost), entry("97/12/01"), entry("97/10/10", Won)});
    lList &log = f->open();
    QCOMPARE(listLines(log),
             (QStringList{entry("97/09/25", Lost), entry("97/10/10", Won), entry("97/12/01"), entry("98/01/05", Won)}));
    // The order is total, won, lost, pending, rate. The rate looks at decided entries only: 2 won
    // of 3 is 66.67, shown as 66, and the pending line does not lower it.
    QCOMPARE(shownTotals(&log), (QStringList{"4", "2", "1", "1", "66"}));
    QCOMPARE(log.ListIndex(), -1);
    QCOMPARE(f->desktop.count("ShowMessage"), 0);
}

void TestLogWindow::missingFileGivesEmptyListAndZeros()
{
    lList &log = f->open();
    QCOMPARE(log.ListCount(), 0);
    QCOMPARE(shownTotals(&log), (QStringList{"0", "0", "0", "0", "0"}));
    log.close();
    QVERIFY(!QFile::exists(f->logPath()));  // nothing changed, nothing written
    // A log that does not exist yet is a normal start and gives no message, unlike one that cannot
    // be read.
    QCOMPARE(f->desktop.count("ShowMessage"), 0);
}

void TestLogWindow::totalsShown_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("shown");
    // The expected rate is 57, though 29 of 50 is 58 per cent on paper: in double arithmetic 29.0
    // / 50 * 100 comes to 57.99999999999999, and cutting off the fraction leaves 57. A change to
    // rounding or to whole-number arithmetic would show 58 and fail this row.
    QTest::newRow("29 won, 21 lost") << repeated(29, entry("97/01/01", Won)) + repeated(21, entry("97/01/02", Lost))
                                     << QStringList{"50", "29", "21", "0", "57"};
    QTest::newRow("0 won, 3 lost") << repeated(3, entry("97/01/02", Lost)) << QStringList{"3", "0", "3", "0", "0"};
    // With nothing decided, won plus lost is 0, and the rate must still read 0 instead of dividing
    // by it.
    QTest::newRow("pending only") << repeated(2, entry("97/01/03")) << QStringList{"2", "0", "0", "2", "0"};
}

void TestLogWindow::totalsShown()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, shown);
    f->writeLog(lines);
    QCOMPARE(shownTotals(&f->open()), shown);
}

void TestLogWindow::deleteAsks_data()
{
    // A row of the sorted list, or -1 for no choice.
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("remaining");
    // Listed in date order, as the window shows them, so row 1 is the February line and not the
    // second line that the test writes.
    const QStringList all{entry("97/01/01", Won), entry("97/02/01", Lost), entry("97/03/01")};
    QTest::newRow("OK removes the line") << 1 << int(MessageButton::Ok) << QStringList{all[0], all[2]};
    QTest::newRow("Cancel keeps it") << 1 << int(MessageButton::Cancel) << all;
    QTest::newRow("nothing selected: no question") << -1 << int(MessageButton::Ok) << all;
}

void TestLogWindow::deleteAsks()
{
    QFETCH(int, selected);
    QFETCH(int, answer);
    QFETCH(QStringList, remaining);
    // The file is out of date order on purpose of the check at the end: a file that was rewritten
    // after a Cancel would come back sorted and differ.
    f->writeLog({entry("97/03/01"), entry("97/01/01", Won), entry("97/02/01", Lost)});
    lList &log = f->open();
    log.setListIndex(selected);
    // With nothing selected the buttons are off and a click would never reach its handler. Turning
    // them on by hand makes the -1 row show that the handler itself asks no question.
    button(&log, "Command2")->setEnabled(true);
    button(&log, "Command3")->setEnabled(true);
    // The totals are compared at the end for all three rows, so they have to be worked out again
    // after a Cancel and after a click without a choice, not just after a delete.
    for (const char *name : {"Label9", "Label10", "Label11", "Label12", "Label13"})
        label(&log, name)->setText(QStringLiteral("stale"));
    f->desktop.messageAnswers = {answer};
    // Drops what opening the window recorded, so that the count below is the click's alone.
    f->desktop.clearCalls();

    QTest::mouseClick(button(&log, "Command3"), Qt::LeftButton);

    const auto asked = f->desktop.callsOf("ShowMessage");
    QCOMPARE(asked.size(), selected >= 0 ? 1 : 0);
    if (!asked.isEmpty()) {
        QCOMPARE(asked.first().text, QStringLiteral("この項目を削除します。"));
        // The same style number that failedSaveIsReported expects of the question on closing; both
        // are answered with OK or Cancel.
        QCOMPARE(asked.first().number, 49);
    }
    QCOMPARE(listLines(log), remaining);
    // Three lines were written, so a shorter expected list marks the row that deletes.
    const bool removed = remaining.size() < 3;
    // A delete turns both buttons off again; in the other rows they stay as they were set by hand.
    QCOMPARE(button(&log, "Command2")->isEnabled(), !removed);
    QCOMPARE(button(&log, "Command3")->isEnabled(), !removed);
    // A delete is saved at once; a Cancel leaves the file as it was written.
    const QStringList asWritten{entry("97/03/01"), entry("97/01/01", Won), entry("97/02/01", Lost)};
    QCOMPARE(f->fileLines(), removed ? remaining : asWritten);
    // The expected figures come from CountTotals and WinRate, so this shows only that the labels
    // agree with those functions. The figures themselves are pinned as plain numbers in
    // totalsShown.
    const EntryTotals totals = CountTotals(remaining);
    QCOMPARE(shownTotals(&log),
             (QStringList{QString::number(totals.total), QString::number(totals.won), QString::number(totals.lost),
                          QString::number(totals.pending), QString::number(WinRate(totals.won, totals.lost))}));
}

void TestLogWindow::pressOnListEnablesButtons()
{
    f->writeLog({entry("97/01/01"), entry("97/02/01")});
    lList &log = f->open();
    QVERIFY(QTest::qWaitForWindowExposed(&log));
    QAbstractItemView *list = list1(&log);
    // visualRect answers in the viewport's coordinates, so the click has to go to the viewport;
    // sent to the list itself it would land off by the frame.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(1, 0)).center());
    QCOMPARE(log.ListIndex(), 1);
    QVERIFY(button(&log, "Command2")->isEnabled());
    QVERIFY(button(&log, "Command3")->isEnabled());
}

void TestLogWindow::keyboardChoiceEnablesButtonsAndEnterAdds()
{
    f->writeLog({entry("97/01/01"), entry("97/02/01"), entry("97/03/01")});
    lList &log = f->open();
    QVERIFY(QTest::qWaitForWindowExposed(&log));
    QAbstractItemView *list = list1(&log);
    // Unlike the window's own focusWidget(), this one is null unless a window of the program has
    // the keyboard focus.
    QCOMPARE(QApplication::focusWidget(), list);
    QVERIFY(!button(&log, "Command2")->isEnabled());
    // Home goes to row 0 whatever was current before, so the Down after it must arrive at row 1.
    QTest::keyClick(list, Qt::Key_Home);
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(log.ListIndex(), 1);
    QVERIFY(button(&log, "Command2")->isEnabled());
    QVERIFY(button(&log, "Command3")->isEnabled());

    // Enter still presses the default button: a new entry, not the chosen line.
    QTest::keyClick(list, Qt::Key_Return);
    Setcont *editor = f->windows->editorWindow();
    QVERIFY(editor);
    QVERIFY(editor->isVisible());
    // -1 stands for a new entry; in doubleClickOpensEditor the same call gives the row, 1.
    QCOMPARE(f->windows->EditIndex(), -1);
    QCOMPARE(editor->boxes().content, QString());
}

void TestLogWindow::screenReadersSeeTheLinesInSight()
{
    QStringList lines;
    // With 28 days to a month each date is valid and later than the one before: i = 28 gives
    // 97/02/01 and i = 199 gives 97/08/04. The order written is therefore also the order shown.
    for (int i = 0; i < 200; ++i)
        lines << entry(QStringLiteral("97/%1/%2")
                           .arg(i / 28 + 1, 2, 10, QLatin1Char('0'))
                           .arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
                           .toLatin1(),
                       Won, "懸賞");
    f->writeLog(lines);
    lList &log = f->open();
    log.activateWindow();
    // Waits for the window to be active, not just exposed, because hasFocus() and the focused
    // state checked below need an active window.
    QVERIFY(QTest::qWaitForWindowActive(&log));
    QAbstractItemView *list = list1(&log);
    QVERIFY(list->hasFocus());
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(list);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::List);

    // The rows in sight, the first line first, each at its place on the screen.
    const QRect viewport(list->viewport()->mapToGlobal(QPoint(0, 0)), list->viewport()->size());
    // Asks the interface afresh on each call, so after scrolling it gives the rows then in sight.
    // A fault comes back as a single line naming the item, which makes the caller's comparison
    // fail with that text; QVERIFY cannot be used in a lambda that returns a value.
    auto readRows = [&] {
        QStringList read;
        for (int i = 0; i < accessible->childCount(); ++i) {
            QAccessibleInterface *item = accessible->child(i);
            if (!item || item->role() != QAccessible::ListItem || accessible->indexOfChild(item) != i)
                return QStringList{QStringLiteral("bad item %1").arg(i)};
            // A row at the edge may be cut off and have its own centre outside the viewport. The
            // centre of the part that shows is a point where the item can be found.
            const QPoint shown = item->rect().intersected(viewport).center();
            if (accessible->childAt(shown.x(), shown.y()) != item)
                return QStringList{QStringLiteral("item %1 not at its place").arg(i)};
            read << item->text(QAccessible::Name);
        }
        return read;
    };
    // Each item is heard with the column names, the results as words.
    QStringList heard;
    // Uses the same sum for the date as the log above, so heard[i] is what row i should say.
    for (int i = 0; i < 200; ++i)
        heard << QStringLiteral("応募日 97/%1/%2、抽選日 なし、勝敗 勝、内容 懸賞")
                     .arg(i / 28 + 1, 2, 10, QLatin1Char('0'))
                     .arg(i % 28 + 1, 2, 10, QLatin1Char('0'));
    const QStringList first = readRows();
    // An empty answer would match the start of any list, so the comparison alone proves little.
    // These bounds ask for several rows but fewer than the 200 there are, since only rows in sight
    // count as children.
    QVERIFY(first.size() > 3);
    QVERIFY(first.size() < 200);
    QCOMPARE(first, heard.mid(0, first.size()));
    QVERIFY(viewport.intersects(accessible->child(first.size() - 1)->rect()));
    // The last child shows and the row after it does not, so the number of children is neither too
    // high nor too low.
    QVERIFY(!list->viewport()->rect().intersects(list->visualRect(list->model()->index(int(first.size()), 0))));

    // Chosen with the keyboard, the last line is in sight, selected and focused.
    QTest::keyClick(list, Qt::Key_End);
    const QStringList last = readRows();
    // The rows in sight are now the last ones: n items must be heard[200 - n] to heard[199].
    QCOMPARE(last, heard.mid(200 - last.size()));
    QAccessibleInterface *lastItem = accessible->child(accessible->childCount() - 1);
    QVERIFY(lastItem->state().selected);
    QVERIFY(lastItem->state().focused);
    QVERIFY(!accessible->child(0)->state().selected);

    // A new line moves the rows: the items follow the lines, not their old places.
    log.StoreEntry(entry("96/01/01"), {});
    // 96/01/01 sorts before the lines already there, so it takes row 0 and the old first line
    // moves to row 1. Scrolling up makes child 0 stand for row 0 again.
    list->scrollToTop();
    QCOMPARE(accessible->child(0)->text(QAccessible::Name),
             QStringLiteral("応募日 96/01/01、抽選日 なし、勝敗 まだ、内容 x"));
    QCOMPARE(accessible->child(1)->text(QAccessible::Name), heard[0]);
}

// Screen readers hear the list by its name, each total with its heading,
// and the search box's clear button by what it does.
void TestLogWindow::screenReadersHearNamesAndTotals()
{
    f->writeLog({entry("97/01/01", Won), entry("97/02/01", Lost), entry("97/03/01", Won), entry("97/04/01")});
    lList &log = f->open();
    QCOMPARE(QAccessible::queryAccessibleInterface(list1(&log))->text(QAccessible::Name), QStringLiteral("応募の一覧"));
    QCOMPARE(QAccessible::queryAccessibleInterface(&log)->text(QAccessible::Name), QStringLiteral("応募データベース"));
    const struct {
        const char *label;
        const char16_t *heard;
    } totals[] = {{"Label9", u"総数 4"},
                  {"Label10", u"勝 2"},
                  {"Label11", u"負 1"},
                  {"Label13", u"勝率 66%"},
                  {"Label12", u"まだ 1"}};
    for (const auto &total : totals)
        QCOMPARE(QAccessible::queryAccessibleInterface(label(&log, total.label))->text(QAccessible::Name),
                 QString::fromUtf16(total.heard));
    // Asked again after a change: 2 won of 4 decided is now 50, and a name fixed when the window
    // opened would still say 66%.
    log.StoreEntry(entry("97/05/01", Lost), {});
    QCOMPARE(QAccessible::queryAccessibleInterface(label(&log, "Label9"))->text(QAccessible::Name),
             QStringLiteral("総数 5"));
    QCOMPARE(QAccessible::queryAccessibleInterface(label(&log, "Label13"))->text(QAccessible::Name),
             QStringLiteral("勝率 50%"));

    QLineEdit *search = log.findChild<QLineEdit *>(QStringLiteral("SearchBox"));
    // A QLineEdit shows its clear button while it holds text, so the box is filled before its
    // children are looked at.
    search->setText(QStringLiteral("97"));
    // Collects the names of the buttons found, so that a second button, or one without a name,
    // would fail the comparison too.
    QStringList buttons;
    QAccessibleInterface *box = QAccessible::queryAccessibleInterface(search);
    for (int i = 0; i < box->childCount(); ++i)
        if (box->child(i)->role() == QAccessible::Button || box->child(i)->role() == QAccessible::PushButton)
            buttons << box->child(i)->text(QAccessible::Name);
    QCOMPARE(buttons, QStringList{QStringLiteral("検索語を消す")});
}

// After 設定 the entry stored is the one chosen and in sight, for a new
// entry as for a changed one.
void TestLogWindow::storedEntryIsChosenAndInSight()
{
    QStringList lines;
    // Five lines to a month, told apart by their content. The month is i % 12 + 1, so i = 12 gives
    // January, and such a line is row 0 after sorting.
    for (int i = 1; i <= 60; ++i)
        lines << entry(QStringLiteral("97/%1/01").arg(i % 12 + 1, 2, 10, QLatin1Char('0')).toLatin1(), Won,
                       QByteArray::number(i).constData());
    f->writeLog(lines);
    lList &log = f->open();
    QVERIFY(QTest::qWaitForWindowExposed(&log));
    QAbstractItemView *list = list1(&log);
    const QString added = entry("99/12/31", Lost, "最後に入る");
    log.StoreEntry(added, {});
    // Looked up through ListIndex and not at a fixed row: what matters is that the line chosen is
    // the one stored, wherever sorting put it.
    QCOMPARE(log.List(log.ListIndex()), added);
    QVERIFY(list->viewport()->rect().contains(list->visualRect(list->currentIndex())));
    QVERIFY(button(&log, "Command2")->isEnabled());

    list->scrollToBottom();
    // Row 0 is a January line and the view was just sent to the other end, so the changed entry
    // belongs far from where the view was.
    log.setListIndex(0);
    const QString changed = entry("97/01/01", Lost, "変えた");
    // The second argument is the line to replace, where {} adds one. The count therefore stays at
    // 61, the 60 read and the one added above.
    log.StoreEntry(changed, log.lineAt(0));
    QCOMPARE(log.ListCount(), 61);
    QCOMPARE(log.List(log.ListIndex()), changed);
    QVERIFY(list->viewport()->rect().contains(list->visualRect(list->currentIndex())));
}

void TestLogWindow::doubleClickOpensEditor()
{
    f->writeLog({entry("97/01/01"), entry("97/02/01", Won, "懸賞")});
    lList &log = f->open();
    QVERIFY(QTest::qWaitForWindowExposed(&log));
    QAbstractItemView *list = list1(&log);
    const QPoint at = list->visualRect(list->model()->index(1, 0)).center();
    // The single click comes first, as in a real double click, and chooses row 1 before the editor
    // opens.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    Setcont *editor = f->windows->editorWindow();
    QVERIFY(editor);
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->boxes().entryDate, QStringLiteral("97/02/01"));
    QCOMPARE(editor->boxes().content, QStringLiteral("懸賞"));
    QCOMPARE(f->windows->EditIndex(), 1);
}

void TestLogWindow::keysAndScrollingReachEveryLine_data()
{
    QTest::addColumn<QList<int>>("keys");
    // Counted from 0 in a list of 200 with row 0 chosen at the start: End gives 199, and End then
    // Up gives 198.
    QTest::addColumn<int>("row");
    QTest::newRow("down from the first") << QList<int>{Qt::Key_Down, Qt::Key_Down} << 2;
    QTest::newRow("end") << QList<int>{Qt::Key_End} << 199;
    QTest::newRow("end, then up") << QList<int>{Qt::Key_End, Qt::Key_Up} << 198;
    QTest::newRow("home after end") << QList<int>{Qt::Key_End, Qt::Key_Home} << 0;
    QTest::newRow("up stops at the first") << QList<int>{Qt::Key_Up, Qt::Key_Up} << 0;
    QTest::newRow("down stops at the last") << QList<int>{Qt::Key_End, Qt::Key_Down} << 199;
}

void TestLogWindow::keysAndScrollingReachEveryLine()
{
    QFETCH(QList<int>, keys);
    QFETCH(int, row);
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines << entry(QStringLiteral("97/%1/%2")
                           .arg(i / 28 + 1, 2, 10, QLatin1Char('0'))
                           .arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
                           .toLatin1());
    f->writeLog(lines);
    lList &log = f->open();
    QVERIFY(QTest::qWaitForWindowExposed(&log));
    QAbstractItemView *list = list1(&log);
    // The starting point that the expected rows in the table count from.
    log.setListIndex(0);
    for (int key : keys)
        QTest::keyClick(list, Qt::Key(key));
    QCOMPARE(log.ListIndex(), row);
    // The selected line is scrolled into sight, and a click there finds it.
    const QRect shown = list->visualRect(list->model()->index(row, 0));
    QVERIFY(list->viewport()->rect().contains(shown));
    QCOMPARE(list->indexAt(shown.center()).row(), row);
    // The choice is cleared first; otherwise the index would already be right before the click,
    // and the last check would prove nothing about it.
    log.setListIndex(-1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, shown.center());
    QCOMPARE(log.ListIndex(), row);
    QCOMPARE(log.List(row), lines[row]);
}

void TestLogWindow::firstDisplayKeepsDesignSize()
{
    lList &log = f->open();
    QVERIFY(QTest::qWaitForWindowExposed(&log));
    // The designed window, whole below the find bar, keeps its design
    // height; its width gives an outer width of at least 7785 twips (the
    // design width with a 4-pixel frame), so the list is 7455 wide.
    QWidget *designed = log.findChild<QWidget *>(QStringLiteral("DesignedWindow"));
    QCOMPARE(designed->geometry(), QRect(0, FindBarPixels, log.width(), 255));
    QCOMPARE(log.height(), 255 + FindBarPixels);
    // The outer width includes the frame: 7785 / 15 is 519 pixels.
    QCOMPARE(log.outerSizeTwips().width(), 7785.0);
    QCOMPARE(log.frameGeometry().width() * 15, 7785);
    // The list is 330 twips narrower than the outer width: 7785 - 330 = 7455, or 497 pixels.
    QCOMPARE(list1(&log)->width(), 7455 / 15);
    // The height follows the same pattern with 1500 twips taken off, and outerSizeTwips leaves the
    // find bar out of its height.
    QCOMPARE(list1(&log)->height(), log.twips().y(log.outerSizeTwips().height() - 1500));
}

void TestLogWindow::sizeRuleKeepsMinimum()
{
    lList &log = f->open();
    QVERIFY(QTest::qWaitForWindowExposed(&log));
    // QRect's right() and bottom() name the last pixel inside, one less than left plus width. Both
    // rectangles are short by the same one, so the differences are the true frame widths.
    const QMargins frame(
        log.geometry().left() - log.frameGeometry().left(), log.geometry().top() - log.frameGeometry().top(),
        log.frameGeometry().right() - log.geometry().right(), log.frameGeometry().bottom() - log.geometry().bottom());
    // The window system is told the minimum: 7785 x 3200 twips outside,
    // rounded up to whole pixels, and the find bar over it.
    QCOMPARE(log.minimumSize().grownBy(frame), QSize(519, 214 + FindBarPixels));

    log.setMinimumSize(1, 1);  // as a window system that ignores the hint would
    log.resize(100, 60);
    // Polled, since the window can put its size right only after the resize has reached it, which
    // may take some turns of the event loop.
    QTRY_COMPARE(log.frameGeometry().size(), QSize(519, 214 + FindBarPixels));
    // 3210 and not 3200: 3200 / 15 is 213.33, rounded up to 214 pixels, and 214 * 15 is 3210.
    QCOMPARE(log.outerSizeTwips(), QSizeF(7785, 3210));
    // That is 7455 x 1710 twips, or 497 x 114 pixels.
    QCOMPARE(list1(&log)->size(), log.twips().size(7785 - 330, 3210 - 1500));
}

void TestLogWindow::listFollowsWindowSize()
{
    lList &log = f->open();
    QVERIFY(QTest::qWaitForWindowExposed(&log));
    // Well above the minimum, so the size rule does not step in and the list's size comes from the
    // window's alone.
    log.resize(792, 492);
    QTRY_COMPARE(log.size(), QSize(792, 492));
    const QSizeF outer = log.outerSizeTwips();
    // The frame counts towards the outer size but the find bar does not, so its 30 pixels come off
    // before the height is turned into twips.
    QCOMPARE(outer, QSizeF(log.frameGeometry().width() * 15, (log.frameGeometry().height() - FindBarPixels) * 15));
    QCOMPARE(list1(&log)->size(), log.twips().size(outer.width() - 330, outer.height() - 1500));
}

void TestLogWindow::createdOnceClosedSavedCreatedAfresh()
{
    f->writeLog({entry("97/01/01")});
    // A QPointer turns null when its object is destroyed, which lets the test ask about the window
    // after it has gone.
    QPointer<lList> first = &f->open();
    QCOMPARE(&f->open(), first.data());  // shown again, not created again
    QCOMPARE(first->ListCount(), 1);
    first->StoreEntry(entry("97/02/01", Won), {});
    QCOMPARE(f->fileLines(), (QStringList{entry("97/01/01"), entry("97/02/01", Won)}));  // at once

    first->close();
    QCOMPARE(f->fileLines(), (QStringList{entry("97/01/01"), entry("97/02/01", Won)}));
    QCOMPARE(f->windows->logWindow(), nullptr);
    // logWindow() is null straight after the close, while the object itself is let go here, before
    // the QPointer is asked.
    LogFixture::destroyClosed();
    QVERIFY(first.isNull());

    // Replaces the file while no window is open: the next one must show this line and nothing kept
    // from the first window.
    f->writeLog({entry("99/09/09", Lost)});  // read again on the next show
    lList &second = f->open();
    QCOMPARE(listLines(second), QStringList{entry("99/09/09", Lost)});
    QVERIFY(!button(&second, "Command2")->isEnabled());
    QVERIFY(!button(&second, "Command3")->isEnabled());
}

// The window opens where it was last closed, at that size, from the data
// folder's talvex.ini; a fresh folder gets the design size (above).
void TestLogWindow::placeAndSizeAreRememberedPerDataFolder()
{
    lList &first = f->open();
    QVERIFY(QTest::qWaitForWindowExposed(&first));
    const QRect screen = first.screen()->geometry();
    first.resize(700, 400);
    // Measured from the screen's own corner, which need not be (0, 0) where there are several
    // screens.
    first.move(screen.topLeft() + QPoint(30, 20));
    QTRY_COMPARE(first.size(), QSize(700, 400));
    // Read back instead of assumed, because a window system may put the window elsewhere than
    // asked. The second window is held to the place really taken.
    const QPoint at = first.pos();
    first.close();
    LogFixture::destroyClosed();
    // The section bears the window's object name.
    QVERIFY(readBytes(f->dir.filePath(QStringLiteral("talvex.ini"))).contains("[lList]"));

    lList &second = f->open();
    QVERIFY(QTest::qWaitForWindowExposed(&second));
    QCOMPARE(second.size(), QSize(700, 400));
    QCOMPARE(second.pos(), at);
    // The list must fit the restored size too, by the same 330 twips as at the design size.
    QCOMPARE(list1(&second)->width(), second.twips().x(second.outerSizeTwips().width() - 330));
}

void TestLogWindow::unreadableFileIsNeverOverwritten_data()
{
    QTest::addColumn<QByteArray>("bytes");  // empty: a folder in the file's place
    QTest::addColumn<QStringList>("read");  // the lines shown
    // The sound first line, which must come through unchanged beside a damaged one.
    const QString first = QStringLiteral("97/01/01\t--/--/--\t2\t－－");
    // The byte 81 opens a two-byte character, but the CR after it cannot be its second half. One 〓
    // stands in for the bad byte and the line end keeps its meaning.
    QTest::newRow("bytes that are not code page 932")
        << QByteArray("97/01/01\t--/--/--\t2\t\x81\x7c\x81\x7c\r\n97/02/01\tbad \x81\r\n")
        << QStringList{first, QStringLiteral("97/02/01\tbad 〓")};
    // Here the data stops right after an opening byte, without a line end. The unfinished line is
    // still shown, with one 〓 for the half character.
    QTest::newRow("cut off after a lead byte")
        << QByteArray("97/01/01\t--/--/--\t2\t\x81\x7c\x81\x7c\r\n97/02/01\tcut \x88")
        << QStringList{first, QStringLiteral("97/02/01\tcut 〓")};
    QTest::newRow("a folder in the file's place") << QByteArray() << QStringList();
}

// The first save keeps the unreadable file whole under a name of its own
// and says where; what could be read, and the change, are written.
void TestLogWindow::unreadableFileIsNeverOverwritten()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, read);
    // Empty bytes mark the row with the folder, so an empty log file cannot be tested through this
    // table.
    const bool folder = bytes.isEmpty();
    if (folder)
        QVERIFY(QDir(f->dir.path()).mkdir(QStringLiteral("talvex.db")));
    else
        f->writeBytes(bytes);

    lList &log = f->open();
    QCOMPARE(f->desktop.callsOf("ShowMessage").size(), 1);
    const QString atLoad = f->desktop.callsOf("ShowMessage").first().text;
    // Built with an empty argument, the message gives the opening words that the real one must
    // share, whatever details follow.
    QVERIFY2(atLoad.startsWith(EntryLogMessages::unreadLog({})), qPrintable(atLoad));
    // Why, and what becomes of the file.
    QVERIFY2(atLoad.contains(folder ? u"普通のファイルではありません" : u"読めないバイト"), qPrintable(atLoad));
    QVERIFY2(atLoad.contains(folder ? u"書き込みません" : u"別の名前で残します"), qPrintable(atLoad));
    QCOMPARE(listLines(log), read);  // what could be read is shown
    // Leaves only the message of the first save to be counted below.
    f->desktop.clearCalls();
    log.StoreEntry(entry("97/03/01"), {});

    // The end of the name is not fixed, so the copy is found by pattern. It must lie in the same
    // folder as the log.
    const QStringList setAside = QDir(f->dir.path()).entryList({QStringLiteral("talvex.db.unreadable-*")});
    auto messages = f->desktop.callsOf("ShowMessage");
    QCOMPARE(messages.size(), 1);
    if (folder) {
        // Never written over: the save fails, the change stays in the list.
        QVERIFY(QFileInfo(f->logPath()).isDir());
        QVERIFY(setAside.isEmpty());
        QVERIFY2(messages[0].text.contains(u"普通のファイルではありません"), qPrintable(messages[0].text));
        QCOMPARE(log.ListCount(), 1);
        return;
    }
    QCOMPARE(setAside.size(), 1);
    const QString keptAs = f->dir.filePath(setAside[0]);
    // Compared byte for byte: the file kept is the one that was there, not one written out again
    // from the list.
    QCOMPARE(readBytes(keptAs), bytes);
    QVERIFY2(messages[0].text.contains(QDir::toNativeSeparators(keptAs)), qPrintable(messages[0].text));
    // The new log holds 〓 where the bad byte was, as the list showed it, so the byte itself now
    // lives only in the file set aside.
    QCOMPARE(f->fileLines(), read + QStringList{entry("97/03/01")});

    // Set aside once: later saves and the close just write the log.
    log.StoreEntry(entry("97/04/01"), {});
    log.close();
    QCOMPARE(f->desktop.count("ShowMessage"), 1);
    QCOMPARE(QDir(f->dir.path()).entryList({QStringLiteral("talvex.db.unreadable-*")}), setAside);
    // The lines read and the two added, 97/03/01 and 97/04/01.
    QCOMPARE(f->fileLines().size(), read.size() + 2);
    QCOMPARE(f->windows->logWindow(), nullptr);
}

void TestLogWindow::failedSaveIsReported()
{
    f->writeLog({entry("97/01/01")});
    lList &log = f->open();
    // Made after the log is written and the window open. It goes out of scope with the function,
    // before cleanup() destroys the fixture and its folder.
    ReadOnlyFolder readOnly(f->dir.path());
    // Where the folder still takes writes the saves below would succeed, and the test could show
    // nothing.
    if (!readOnly.isReadOnly())
        QSKIP("cannot make a folder read-only here");
    // With an empty reason this is only the opening of the message, so the reason the system gives
    // is free to vary.
    const QString failed = EntryLogMessages::saveFailed(QDir::toNativeSeparators(f->logPath()), QString());

    // The change is reported at once and stays in the list.
    log.StoreEntry(entry("97/02/01"), {});
    QCOMPARE(f->desktop.count("ShowMessage"), 1);
    QVERIFY(f->desktop.callsOf("ShowMessage").first().text.startsWith(failed));
    // At the change this is a plain notice; the close below asks a question with another style,
    // because there the user can still stay.
    QCOMPARE(f->desktop.callsOf("ShowMessage").first().number, MessageStyle::Exclamation);
    QCOMPARE(listLines(log), (QStringList{entry("97/01/01"), entry("97/02/01")}));

    // The close tries again, and asks.
    f->desktop.messageAnswers = {MessageButton::Cancel};
    log.close();
    QCOMPARE(f->desktop.count("ShowMessage"), 2);
    QVERIFY(f->desktop.callsOf("ShowMessage").last().text.startsWith(failed));
    QCOMPARE(f->desktop.callsOf("ShowMessage").last().number, 49);
    QCOMPARE(f->windows->logWindow(), &log);  // Cancel: back to the window, nothing lost
    QVERIFY(log.isVisible());
    QCOMPARE(log.ListCount(), 2);

    // OK lets the window go without a save: the file keeps its one line, and 97/02/01 is given up.
    f->desktop.messageAnswers = {MessageButton::Ok};
    log.close();
    QCOMPARE(f->desktop.count("ShowMessage"), 3);
    QCOMPARE(f->windows->logWindow(), nullptr);
    QCOMPARE(f->fileLines(), QStringList{entry("97/01/01")});
}

void TestLogWindow::changeAfterAFailedSaveSavesBoth()
{
    f->writeLog({entry("97/01/01"), entry("97/02/01")});
    lList &log = f->open();
    {
        // The block bounds the failure: at its closing brace readOnly is destroyed and the folder
        // takes writes again, which the delete below needs.
        ReadOnlyFolder readOnly(f->dir.path());
        if (!readOnly.isReadOnly())
            QSKIP("cannot make a folder read-only here");
        log.StoreEntry(entry("97/03/01"), {});
        QCOMPARE(f->desktop.count("ShowMessage"), 1);
    }
    // The failed save left the old file whole, so the added line is at this point only in the
    // list.
    QCOMPARE(f->fileLines(), (QStringList{entry("97/01/01"), entry("97/02/01")}));

    // The delete saves the list, the earlier add with it.
    log.setListIndex(0);
    button(&log, "Command3")->setEnabled(true);  // as a press on the list does
    f->desktop.messageAnswers = {MessageButton::Ok};
    QTest::mouseClick(button(&log, "Command3"), Qt::LeftButton);
    // Counted from the start of the test: one report of the failed add and one question from the
    // delete. A third message would mean that the second save failed too.
    QCOMPARE(f->desktop.count("ShowMessage"), 2);  // the question only
    QCOMPARE(f->fileLines(), (QStringList{entry("97/02/01"), entry("97/03/01")}));
}

void TestLogWindow::closeAfterSavedChangesWritesNothing_data()
{
    QTest::addColumn<bool>("atExit");
    QTest::newRow("the window's close") << false;
    QTest::newRow("the program's end") << true;
}

void TestLogWindow::closeAfterSavedChangesWritesNothing()
{
    QFETCH(bool, atExit);
    f->writeLog({entry("97/01/01")});
    lList &log = f->open();
    log.StoreEntry(entry("97/02/01"), {});
    QCOMPARE(f->fileLines(), (QStringList{entry("97/01/01"), entry("97/02/01")}));
    // Bytes the list does not hold: a close that wrote would replace them.
    const QByteArray marker("99/12/31\t--/--/--\t\x81\x7c\x81\x7c\tmarker\r\n");
    // Written behind the open window's back, after its change was saved, so the window has nothing
    // left to write.
    f->writeBytes(marker);

    if (atExit)
        f->windows->SaveBeforeExit();
    else
        log.close();
    QCOMPARE(f->fileBytes(), marker);
    QCOMPARE(f->desktop.count("ShowMessage"), 0);
}

void TestLogWindow::closeWithoutChangesWritesNothing_data()
{
    QTest::addColumn<QByteArray>("bytes");  // empty: no file at all
    QTest::addColumn<int>("end");           // 0 the window's close, 1 the program's end, 2 the session's save
    // LF line ends and lines out of order: a write would change the bytes.
    const QByteArray unsorted("97/02/01\t--/--/--\t\x81\x7c\x81\x7c\tx\n97/01/01\t--/--/--\t\x81\x7c\x81\x7c\tx\n");
    QTest::newRow("a file, the window's close") << unsorted << 0;
    QTest::newRow("a file, the program's end") << unsorted << 1;
    QTest::newRow("a file, the session's save") << unsorted << 2;
    QTest::newRow("no file, the window's close") << QByteArray() << 0;
    QTest::newRow("no file, the program's end") << QByteArray() << 1;
}

// The list as read is the file's: with nothing changed, nothing is written,
// not even into a folder that would take it.
void TestLogWindow::closeWithoutChangesWritesNothing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, end);
    if (!bytes.isEmpty())
        f->writeBytes(bytes);
    const QFileInfo before(f->logPath());
    // Taken before the window opens. A QFileInfo may keep what it has read, so the check at the
    // end makes a new one.
    const QDateTime modified = before.lastModified();
    const auto inode = before.exists() ? FileId(f->logPath()) : 0;
    lList &log = f->open();
    QCOMPARE(log.ListCount(), bytes.isEmpty() ? 0 : 2);
    {
        ReadOnlyFolder readOnly(f->dir.path());  // a write would fail, and say so
        if (end == 0)
            log.close();
        else if (end == 1)
            f->windows->SaveBeforeExit();
        else
            f->windows->SavePending();
    }
    QCOMPARE(f->desktop.count("ShowMessage"), 0);
    // The window's place may go into talvex.ini as it closes, where the
    // folder takes it (Windows cannot make a folder read-only); the log not.
    QStringList left = QDir(f->dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    left.removeAll(QStringLiteral("talvex.ini"));
    // Hidden and system files are in the listing too, so a temporary file left beside the log
    // would show up here.
    QCOMPARE(left, bytes.isEmpty() ? QStringList() : QStringList{QStringLiteral("talvex.db")});
    if (bytes.isEmpty())
        return;
    QCOMPARE(f->fileBytes(), bytes);
    // Equal bytes do not rule out a write of the same content. A file that was replaced has
    // another inode, and one written in place has a later time.
    QCOMPARE(FileId(f->logPath()), inode);
    QCOMPARE(QFileInfo(f->logPath()).lastModified(), modified);
}

void TestLogWindow::columnsLineUpUnderHeadings()
{
    lList &log = f->open();
    QAbstractItemView *list = list1(&log);
    auto *delegate = qobject_cast<EntryLineDelegate *>(list->itemDelegate());
    QVERIFY(delegate);
    const QFontMetrics metrics(list->font());
    // Brings the delegate's positions into the headings' coordinates: the list's own place, its
    // frame, then the margin before the text.
    const int origin = list->x() + list->frameWidth() + EntryLineDelegate::TextMargin;
    // Lays a line out as the delegate would: the widths of the parts between TABs go in, and its
    // stops give the left edge of each part.
    auto windowLefts = [&](const QString &line) {
        QList<int> widths;
        for (const QString &segment : line.split(u'\t'))
            widths << metrics.horizontalAdvance(segment);
        QList<int> lefts = delegate->stops().segmentLefts(widths);
        for (int &left : lefts)
            left += origin;
        return lefts;
    };
    const QStringList headings{"応募日", "抽選日", "勝敗", "内容"};
    const QList<int> lefts = windowLefts(QStringLiteral("97/09/25\t97/10/31\t勝\u3000\t懸賞の内容"));
    for (int i = 0; i < 4; ++i) {
        const int heading = labelWithText(&log, headings[i])->x();
        // A column need not start exactly at its heading; up to one average character either way
        // is allowed.
        QVERIFY2(
            qAbs(lefts[i] - heading) <= metrics.averageCharWidth(),
            qPrintable(QStringLiteral("%1: column at %2, heading at %3").arg(headings[i]).arg(lefts[i]).arg(heading)));
    }
    // A wider date pushes the columns after it on to later stops.
    const QList<int> shifted = windowLefts(QStringLiteral("1997年09月25日（木曜日）\t97/10/31\t勝\u3000\tx"));
    // Only the first date differs in width between the two lines, so any shift comes from it.
    QVERIFY(shifted[1] > lefts[1]);
    QVERIFY(shifted[2] > lefts[2]);
}

void TestLogWindow::hugeLinePaintsAsItsStartDoes_data()
{
    // A line of some ten million characters, and the same line's first few
    // hundred: enough to run past the row either way.
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("repeated");
    QTest::newRow("a 10 MB content") << entry("97/01/01", Won, "") << QStringLiteral("あ");
    QTest::newRow("a line without TABs") << QString() << QStringLiteral("x");
    QTest::newRow("a line of TABs") << QString() << QStringLiteral("a\t");
    // This character takes two UTF-16 units, so a cut between them would show as a different
    // picture.
    QTest::newRow("characters outside the BMP") << entry("97/01/01", Won, "") << QStringLiteral("𠀋");
}

void TestLogWindow::hugeLinePaintsAsItsStartDoes()
{
    QFETCH(QString, start);
    QFETCH(QString, repeated);
    // size() counts UTF-16 units: あ is repeated 10,000,000 times, while 𠀋 and the pair of a letter
    // and a TAB take two units and are repeated 5,000,000 times.
    const int count = int(10'000'000 / repeated.size());
    // A model of its own, not the list's: the delegate gets its text from the index, so the window
    // need not load such a line.
    QStringListModel model({start + repeated.repeated(count), start + repeated.repeated(300)});
    lList &log = f->open();
    QAbstractItemView *list = list1(&log);
    auto *delegate = qobject_cast<EntryLineDelegate *>(list->itemDelegate());
    QVERIFY(delegate);

    auto paintRow = [&](int row) {
        QStyleOptionViewItem option;
        option.initFrom(list->viewport());
        // initFrom sets palette, state and metrics from the widget but not the font field of an
        // item option, so that is set by hand.
        option.font = list->font();
        option.rect = QRect(0, 0, list->viewport()->width(), QFontMetrics(list->font()).height());
        option.state |= QStyle::State_Enabled;
        QImage image(option.rect.size(), QImage::Format_RGB32);
        // A new QImage holds undefined pixels. White also serves as the blank colour in the ink
        // check at the end.
        image.fill(Qt::white);
        QPainter painter(&image);
        delegate->paint(&painter, option, model.index(row));
        return image;
    };
    const QImage huge = paintRow(0);
    const QImage reference = paintRow(1);
    QCOMPARE(huge, reference);
    // Not an empty row: text reaches the right end of it.
    int inked = 0;
    // Two blank pictures would be equal as well. A pixel that is not white in the last quarter
    // shows that text was drawn and that 300 repeats are enough to get there.
    for (int x = huge.width() * 3 / 4; x < huge.width(); ++x)
        for (int y = 0; y < huge.height(); ++y)
            inked += huge.pixel(x, y) != qRgb(255, 255, 255);
    QVERIFY(inked > 0);
}

void TestLogWindow::selectedLineShowsItsText_data()
{
    QTest::addColumn<QString>("style");
    // The rows depend on the machine: keys() lists the styles that this Qt can create, so a row
    // that fails here may not exist elsewhere.
    for (const QString &key : QStyleFactory::keys())
        QTest::newRow(qPrintable(key)) << key;
}

void TestLogWindow::selectedLineShowsItsText()
{
    QFETCH(QString, style);
    const std::unique_ptr<QStyle> chosen(QStyleFactory::create(style));
    QVERIFY(chosen);
    const QString line = record("97/01/01", "97/02/01", Won, "ＡＢＣＤ懸賞の内容");
    // The same text four times, so a difference between two rows can come only from how they are
    // drawn.
    f->writeLog({line, line, line, line});
    lList &log = f->open();
    QVERIFY(QTest::qWaitForWindowExposed(&log));
    QAbstractItemView *list = list1(&log);
    list->setStyle(chosen.get());
    // visualRect is in logical pixels and a grabbed image in device pixels. At a ratio of 2 a row
    // at y 16 and 16 high becomes one at y 32 and 32 high.
    auto rowRect = [&](const QImage &image, int row) {
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        return QRect(rect.topLeft() * image.devicePixelRatio(), rect.size() * image.devicePixelRatio());
    };
    // Grabs the viewport anew on each call, so it measures the selection and rows of that moment.
    auto rowsInk = [&] {
        const QImage image = list->viewport()->grab().toImage();
        QList<int> ink;
        for (int row = 0; row < list->model()->rowCount(); ++row)
            ink << legiblePixels(image, rowRect(image, row));
        return ink;
    };

    log.setListIndex(1);
    // Row 0 is not selected and serves as the measure. Row 1 needs only half its count, since
    // letter edges blend differently with the highlight colour.
    const QList<int> ink = rowsInk();
    // Without this a list that drew no text at all would pass, as 0 is at least half of 0.
    QVERIFY2(ink[0] > 20, "an unselected line shows its text");
    // The selected line's text reads as well as any other line's.
    QVERIFY2(ink[1] >= ink[0] / 2, qPrintable(QStringLiteral("selected %1, unselected %2").arg(ink[1]).arg(ink[0])));
    // And the selection shows: the row is not drawn as the others are.
    const QImage image = list->viewport()->grab().toImage();
    QVERIFY(image.copy(rowRect(image, 0)) != image.copy(rowRect(image, 1)));

    // After a delete every line left, the one selected next too, shows.
    f->desktop.messageAnswers = {int(MessageButton::Ok)};
    QTest::mouseClick(button(&log, "Command3"), Qt::LeftButton);
    QCOMPARE(list->model()->rowCount(), 3);
    // Chooses a line among the three left, so that the loop below covers a selected row as well as
    // plain ones. ink[0] is still the count from before the delete, which holds because the lines
    // have the same text.
    log.setListIndex(1);
    for (int shown : rowsInk())
        QVERIFY2(shown >= ink[0] / 2, qPrintable(QStringLiteral("%1 legible pixels of %2").arg(shown).arg(ink[0])));
    // setStyle does not take ownership, and the list lives on until cleanup(), so it has to let go
    // of the style before chosen destroys it.
    list->setStyle(nullptr);
}

// Supplies a main() that makes the QApplication the widgets need and runs the slots. The moc
// output is included below because the Q_OBJECT class is defined in a source file and not in a
// header.
QTEST_MAIN(TestLogWindow)
#include "test_llist.moc"
