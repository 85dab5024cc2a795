/*
 * Checks how entries leave and enter the log as CSV files, and the monthly chart drawn from it. On
 * the way in, CsvFile::Import or EntryCsv::Read turns a file into lines and refused rows,
 * EntryCsv::PartByLog finds the rows the log already holds, CsvImportPreview shows both and lets
 * the user choose, and ImportEntries adds the chosen lines. The tests take these steps one by one
 * and once from end to end. On the way out, CsvFile::Export writes the lines it is given and asks
 * through the fixture's desktop before it replaces a file. The chart tests count from the
 * fixture's day, 1997-09-25.
 */
#include "desktop/fonts.h"
#include "core/csvfile.h"
#include "entrylog/csvimportpreview.h"
#include "core/entrylogmessages.h"
#include "entrylog/llist.h"
#include "entrylog/logtools.h"
#include "entrylog/monthlychart.h"
#include "entrylog/setcont.h"
#include "logfixture.h"
#include "support/filebytes.h"
#include "support/paletteicon.h"
#include "support/readonlyfolder.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QCheckBox>
#include <QLabel>
#include <QTableView>
#include <QTest>

namespace {

// The three results as record and the editor's boxes number them. In a CSV file Won is written 勝
// and Pending まだ.
constexpr int Won = 0;
constexpr int Lost = 1;
constexpr int Pending = 2;

}  // namespace

class TestLogTools : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void exportsWhatIsShownAsCsv();
    void exportAsksBeforeReplacing_data();
    void exportAsksBeforeReplacing();
    void fileErrorsAreToldInJapanese();
    void importAddsEveryLineWithOneSave();
    void importKeepsAnOpenEditorOnItsLine();
    void importAddsNothingWhenTheFileCannotTakeIt();
    void importIntoAnUnreadableLogSetsItAsideFirst();
    void aCsvFileIsReadWhileTheWindowAnswers();
    void previewShowsEntriesAndRefusedRows();
    void previewShowsTheFirstThousandRefusedRows();
    void previewLeavesOutWhatTheLogHolds();
    void chartCountsTheLastThreeYears();
    void chartRemembersItsSize();
    void chartClosesByItsButtonAndEscape();
    void windowsShowThePalettesIcon();

private:
    std::unique_ptr<LogFixture> f;
    // The contents hold a comma and double quotes, the characters CSV has to quote. The third has
    // no 券, so a search for that leaves it out. The lines stand in the log's own order.
    const QStringList lines{record("97/08/01", "97/09/01", Pending, "商品券, 千円"),
                            record("97/08/15", "97/10/31", Won, "\"旅行\"券"),
                            record("99/01/01", "--/--/--", Lost, "テレビ")};
};

void TestLogTools::initTestCase()
{
    // Done once, before the first window is made.
    Fonts::installSubstitutes();
}

void TestLogTools::init()
{
    f = std::make_unique<LogFixture>();
}

void TestLogTools::cleanup()
{
    f.reset();
}

void TestLogTools::exportsWhatIsShownAsCsv()
{
    f->writeLog(lines);
    lList &log = f->open();
    log.findChild<QLineEdit *>(QStringLiteral("SearchBox"))->setText(QStringLiteral("券"));
    const QString path = f->dir.filePath(QStringLiteral("shown.csv"));
    // ShownLines follows the search, so two of the three lines go into the file.
    QVERIFY(CsvFile::Export(f->desktop, path, log.ShownLines()));
    // The file starts with a byte order mark, ends its lines with CRLF and writes years in full,
    // 97 as 1997. A field with a comma or a quote is put in quotes, and a quote inside is doubled:
    // "旅行"券 becomes """旅行""券".
    QCOMPARE(readBytes(path),
             QByteArray("\xef\xbb\xbf"
                        "応募日,抽選日,勝敗,内容\r\n"
                        "1997/08/01,1997/09/01,まだ,\"商品券, 千円\"\r\n"
                        "1997/08/15,1997/10/31,勝,\"\"\"旅行\"\"券\"\r\n"));
    // Writing a file that was not there before asks nothing.
    QCOMPARE(f->desktop.count("ShowMessage"), 0);
}

void TestLogTools::exportAsksBeforeReplacing_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("OK replaces") << int(MessageButton::Ok);
    QTest::newRow("Cancel keeps the file") << int(MessageButton::Cancel);
}

void TestLogTools::exportAsksBeforeReplacing()
{
    QFETCH(int, answer);
    const QString path = f->dir.filePath(QStringLiteral("old.csv"));
    QVERIFY(writeBytes(path, "keep me"));
    f->desktop.messageAnswers = {answer};
    // Export returns false on Cancel, just as it does when the file cannot be written.
    QCOMPARE(CsvFile::Export(f->desktop, path, lines), answer == MessageButton::Ok);
    QCOMPARE(f->desktop.count("ShowMessage"), 1);
    QVERIFY(f->desktop.callsOf("ShowMessage").first().text.contains(u"置き換えますか"));
    // Reading the new file back gives the very lines that went in, so quotes, commas and the
    // change from two-digit to four-digit years survive the round trip.
    if (answer == MessageButton::Ok)
        QCOMPARE(CsvFile::Import(path).lines, lines);
    else
        QCOMPARE(readBytes(path), QByteArray("keep me"));
}

void TestLogTools::fileErrorsAreToldInJapanese()
{
    // None of these folders exists, and the export does not make them.
    const QString missing = f->dir.filePath(QStringLiteral("no/such/folder/out.csv"));
    QVERIFY(!CsvFile::Export(f->desktop, missing, lines));
    QCOMPARE(f->desktop.count("ShowMessage"), 1);
    const QString told = f->desktop.callsOf("ShowMessage").first().text;
    QVERIFY2(told.startsWith(u"CSV ファイルを書き出せませんでした。"), qPrintable(told));
    // The system's own English reason must not show through in the message.
    QVERIFY2(!told.contains(u"No such"), qPrintable(told));
    QVERIFY(!QFileInfo::exists(missing));

    // An import that fails tells its reason in the result and gives no lines.
    const EntryCsv::ReadResult read = CsvFile::Import(f->dir.filePath(QStringLiteral("absent.csv")));
    QVERIFY(!read.error.isEmpty());
    QVERIFY(read.lines.isEmpty());

    // A file over 256 MiB (sparse: no disk space, no time to write) is
    // refused with its reason before a byte of it is read.
    const QString huge = f->dir.filePath(QStringLiteral("huge.csv"));
    QFile sparse(huge);
    QVERIFY(sparse.open(QIODevice::WriteOnly));
    // The heading row is a valid one, so only the size can be the reason for the refusal.
    QVERIFY(sparse.write("\xef\xbb\xbf応募日,抽選日,勝敗,内容\r\n") > 0);
    // One byte more than 268,435,456, the smallest size that counts as over 256 MiB.
    QVERIFY(sparse.resize(qint64(256) * 1024 * 1024 + 1));
    sparse.close();
    const EntryCsv::ReadResult tooLarge = CsvFile::Import(huge);
    QVERIFY2(tooLarge.error.contains(u"大きすぎて") && tooLarge.error.contains(u"256 MB"), qPrintable(tooLarge.error));
    QVERIFY(tooLarge.lines.isEmpty() && tooLarge.refused.isEmpty());
}

void TestLogTools::importAddsEveryLineWithOneSave()
{
    f->writeLog(lines);
    lList &log = f->open();
    // One entry belongs between lines already there and the other before them all, so simply
    // adding them at the end would not pass.
    const QStringList added{record("98/05/05", "98/06/01", Won, "新しい"),
                            record("00/01/01", "--/--/--", Pending, "--")};
    QCOMPARE(log.ImportEntries(added).status, LogTransfer::Done);
    const QStringList all{added[1], lines[0], lines[1], added[0], lines[2]};  // by the whole line's text
    QCOMPARE(listLines(log), all);
    QCOMPARE(f->fileLines(), all);
    // Two of the three decided entries are wins: 66.6, shown as 66, so the rate is cut and not
    // rounded.
    QCOMPARE(shownTotals(&log), (QStringList{"5", "2", "1", "2", "66"}));
    QCOMPARE(f->desktop.count("ShowMessage"), 0);
}

void TestLogTools::importKeepsAnOpenEditorOnItsLine()
{
    f->writeLog(lines);
    lList &log = f->open();
    // The editor is opened on position 1 before the import, so that the import has a line to move
    // from under it.
    log.setListIndex(1);
    f->windows->EditSelectedEntry();
    Setcont *editor = f->windows->editorWindow();
    QVERIFY(editor);
    // This line sorts to the top and moves the edited entry from position 1 to 2. An editor that
    // kept only the old number would now write over lines[0].
    log.ImportEntries({record("00/01/01", "--/--/--", Pending, "先頭に入る")});
    editor->setBoxes({QStringLiteral("97/08/15"), QStringLiteral("97/10/31"), QStringLiteral("変えた"), Lost});
    QTest::mouseClick(editor->findChild<QPushButton *>(QStringLiteral("Command2")), Qt::LeftButton);
    QCOMPARE(listLines(log),
             (QStringList{record("00/01/01", "--/--/--", Pending, "先頭に入る"), lines[0],
                          record("97/08/15", "97/10/31", Lost, "変えた"), lines[2]}));
}

void TestLogTools::importAddsNothingWhenTheFileCannotTakeIt()
{
    const QByteArray bytes("97/01/01\t--/--/--\t\x81\x7c\x81\x7c\tok\r\n");
    f->writeBytes(bytes);
    lList &log = f->open();
    const QStringList before = listLines(log);
    ReadOnlyFolder readOnly(f->dir.path());
    // Permissions do not stop every account; root, for one, can still write. Without a folder that
    // really refuses, there is nothing to test.
    if (!readOnly.isReadOnly())
        QSKIP("cannot make a folder read-only here");
    // Drops the calls made while the window opened, so the count below is the import's alone.
    f->desktop.clearCalls();
    const LogTransfer result
        = log.ImportEntries({record("98/05/05", "98/06/01", Won, "a"), record("98/05/06", "", Won, "b")});
    QCOMPARE(result.status, LogTransfer::Failed);
    // Both entries or neither: after a failed save the list must not show lines the file does not
    // have.
    QCOMPARE(listLines(log), before);
    QCOMPARE(f->fileBytes(), bytes);
    QCOMPARE(f->desktop.count("ShowMessage"), 1);
    // With an empty argument, importNotAdded gives the words the message starts with. What follows
    // them is not checked.
    QVERIFY(f->desktop.callsOf("ShowMessage").first().text.startsWith(EntryLogMessages::importNotAdded({})));
}

// A log that could not be read whole is kept beside it, as at any first
// save, and the entries are added.
void TestLogTools::importIntoAnUnreadableLogSetsItAsideFirst()
{
    // The first line is a full entry of four fields. The second has two and a stray byte at its
    // end.
    const QByteArray bytes("97/01/01\t--/--/--\t\x81\x7c\x81\x7c\tok\r\n97/02/01\tbad \x81\r\n");
    f->writeBytes(bytes);
    lList &log = f->open();
    const QStringList before = listLines(log);
    f->desktop.clearCalls();
    const QStringList added{record("98/05/05", "98/06/01", Won, "a"), record("98/05/06", "", Won, "b")};
    QCOMPARE(log.ImportEntries(added).status, LogTransfer::Done);
    const QStringList setAside = QDir(f->dir.path()).entryList({QStringLiteral("talvex.db.unreadable-*")});
    QCOMPARE(setAside.size(), 1);
    // Compared byte for byte, because reading this file as a log is just what did not work.
    QCOMPARE(readBytes(f->dir.filePath(setAside[0])), bytes);
    QCOMPARE(f->desktop.count("ShowMessage"), 1);
    QVERIFY(f->desktop.callsOf("ShowMessage").first().text.contains(setAside[0]));
    // before counts what the window could make of the damaged log; the two new entries come on top
    // of that.
    QCOMPARE(f->fileLines().size(), before.size() + added.size());
}

// The file is read, and its rows sought in the log, off the window's
// thread: the window takes no input until the preview, which opens by
// itself when the read is in.
void TestLogTools::aCsvFileIsReadWhileTheWindowAnswers()
{
    // The log holds one of the file's two rows already, as 99/01/01. The file has it as
    // 1999/01/01, so the two forms of the date must be recognised as the same.
    f->writeLog({lines[2]});
    lList &log = f->open();
    const QString csv = f->dir.filePath(QStringLiteral("in.csv"));
    // As a spreadsheet saves it: UTF-8 without a byte order mark, four-digit years.
    QVERIFY(
        writeBytes(csv,
                   QByteArray("\xe5\xbf\x9c\xe5\x8b\x9f\xe6\x97\xa5,\xe6\x8a\xbd\xe9\x81\xb8\xe6\x97\xa5,"
                              "\xe5\x8b\x9d\xe6\x95\x97,\xe5\x86\x85\xe5\xae\xb9\r\n"
                              "1997/08/15,1997/10/31,\xe5\x8b\x9d,\"\"\"\xe6\x97\x85\xe8\xa1\x8c\"\"\xe5\x88\xb8\"\r\n"
                              "1999/01/01,--/--/--,\xe8\xb2\xa0,\xe3\x83\x86\xe3\x83\xac\xe3\x83\x93\r\n")));
    // importFile returns before the read is done, which is why the next check finds the window
    // still disabled.
    log.findChild<LogTools *>()->importFile(csv);
    QVERIFY(!log.isEnabled());
    CsvImportPreview *preview = nullptr;
    // The macro runs the event loop until the preview exists, and the assignment inside keeps the
    // pointer for the checks after it.
    QTRY_VERIFY((preview = log.findChild<CsvImportPreview *>()) != nullptr);
    QVERIFY(log.isEnabled());
    QVERIFY(preview->isVisible());
    // The row the log holds already is told and left out.
    const QString summary = preview->findChild<QLabel *>(QStringLiteral("Summary"))->text();
    QVERIFY2(summary.contains(u"同じ内容の行が既にある 1件は加えません"), qPrintable(summary));
    // The row that is left has been turned into the log's own form, with two-digit years, and so
    // equals lines[1].
    QCOMPARE(preview->chosenLines(), QStringList{lines[1]});
    QTest::mouseClick(preview->importButton(), Qt::LeftButton);
    QCOMPARE(f->fileLines(), (QStringList{lines[1], lines[2]}));
    QCOMPARE(listLines(log), (QStringList{lines[1], lines[2]}));
}

void TestLogTools::previewShowsEntriesAndRefusedRows()
{
    // The result is filled in by hand, so no file is read and in.csv is only a name to show.
    EntryCsv::ReadResult read;
    read.encoding = EntryCsv::Encoding::CodePage932;
    read.lines = lines;
    // The number in each pair is the row in the file. refusedCount is set separately because the
    // list may be shorter than the count.
    read.refused = {{3, QStringLiteral("列が4つではありません（5列）。")}, {7, QStringLiteral("x")}};
    read.refusedCount = 2;
    // Compared with an empty log, no row is known: the box for adding known rows has nothing to
    // offer and is disabled, and all three lines are chosen.
    CsvImportPreview preview(QStringLiteral("in.csv"), read, EntryCsv::PartByLog(read.lines, {}));
    auto *table = preview.findChild<QTableView *>(QStringLiteral("Entries"));
    QCOMPARE(table->model()->rowCount(), 3);
    QCOMPARE(table->model()->index(0, 3).data().toString(), QStringLiteral("商品券, 千円"));
    QCOMPARE(table->model()->index(1, 2).data().toString(), QStringLiteral("勝\u3000"));
    const QStringList columns{QStringLiteral("応募日"), QStringLiteral("抽選日"), QStringLiteral("勝敗"),
                              QStringLiteral("内容")};
    // Five rounds for four columns: value(4) lies past the end of the list and gives an empty
    // string, so a fifth column must have no caption.
    for (int column = 0; column < 5; ++column)
        QCOMPARE(table->model()->headerData(column, Qt::Horizontal).toString(), columns.value(column));
    QCOMPARE(preview.findChild<QPlainTextEdit *>(QStringLiteral("Refused"))->toPlainText(),
             QStringLiteral("3行目：列が4つではありません（5列）。\n7行目：x"));
    const QString summary = preview.findChild<QLabel *>(QStringLiteral("Summary"))->text();
    QVERIFY2(summary.contains(u"文字コード：Shift_JIS（コードページ 932）"), qPrintable(summary));
    QVERIFY2(summary.contains(u"3件の応募を加えます。"), qPrintable(summary));
    QVERIFY(preview.importButton()->isEnabled());
    QVERIFY(!preview.addKnownBox()->isEnabled());
    QCOMPARE(preview.chosenLines(), lines);

    EntryCsv::ReadResult none;
    none.refused = {{2, QStringLiteral("x")}};
    none.refusedCount = 1;
    CsvImportPreview nothing(QStringLiteral("in.csv"), none, {});
    // With refused rows but no lines there is nothing to add, so the button is off. The encoding
    // was left at its default, which the summary calls UTF-8.
    QVERIFY(!nothing.importButton()->isEnabled());
    QVERIFY(nothing.findChild<QLabel *>(QStringLiteral("Summary"))->text().contains(u"文字コード：UTF-8"));
}

// A spreadsheet's file may have every row refused: the first thousand are
// kept and shown, and how many more there are.
void TestLogTools::previewShowsTheFirstThousandRefusedRows()
{
    QByteArray csv("応募日,抽選日,勝敗,内容\r\n");
    // Each row has five fields where four are expected, so all 1003 are refused.
    for (int row = 0; row < 1003; ++row)
        csv += "2024/01/07,2024/01/30,勝,a,b\r\n";
    const EntryCsv::ReadResult read = EntryCsv::Read(csv);
    // The list stops at 1000 while the count goes on to 1003.
    QCOMPARE(read.refused.size(), 1000);
    QCOMPARE(read.refusedCount, 1003);
    CsvImportPreview preview(QStringLiteral("in.csv"), read, {});
    const QStringList shown
        = preview.findChild<QPlainTextEdit *>(QStringLiteral("Refused"))->toPlainText().split(u'\n');
    const QString reason = QStringLiteral("列が4つではありません（5列）。");
    // A line for each of the 1000 kept rows and one more that tells of the other 3.
    QCOMPARE(shown.size(), 1001);
    QCOMPARE(shown.first(), QStringLiteral("2行目：") + reason);
    // The heading is row 1 of the file, so the first refused row is 2 and the thousandth, at index
    // 999, is 1001.
    QCOMPARE(shown[999], QStringLiteral("1001行目：") + reason);
    QCOMPARE(shown.last(), QStringLiteral("ほかに 3行、読み込めない行があります。"));
    const QString summary = preview.findChild<QLabel *>(QStringLiteral("Summary"))->text();
    QVERIFY2(summary.contains(u"読み込めない行が 1003行あります"), qPrintable(summary));
}

// A file read twice: what the log holds already is counted and left out
// unless the box is ticked.
void TestLogTools::previewLeavesOutWhatTheLogHolds()
{
    f->writeLog(lines);
    lList &log = f->open();
    const QString fresh = record("98/05/05", "98/06/01", Won, "新しい");
    EntryCsv::ReadResult read;
    // Two known rows with a new one between them, and not in the log's order, so a row must be
    // recognised by what it says and not by where it stands.
    read.lines = {lines[1], fresh, lines[0]};
    CsvImportPreview preview(QStringLiteral("in.csv"), read, EntryCsv::PartByLog(read.lines, log.log().lines()));
    auto *summary = preview.findChild<QLabel *>(QStringLiteral("Summary"));
    auto *rows = preview.findChild<QTableView *>(QStringLiteral("Entries"))->model();
    QVERIFY(preview.addKnownBox()->isEnabled());
    QVERIFY(!preview.addKnownBox()->isChecked());
    QCOMPARE(preview.addKnownBox()->text(), QStringLiteral("同じ内容の行も加える"));
    QVERIFY2(summary->text().contains(u"1件の応募を加えます。"), qPrintable(summary->text()));
    QVERIFY2(summary->text().contains(u"同じ内容の行が既にある 2件は加えません"), qPrintable(summary->text()));
    QCOMPARE(preview.chosenLines(), QStringList{fresh});
    QCOMPARE(rows->rowCount(), 1);

    // Ticking the box changes the chosen lines, the table and the summary together, without a new
    // preview.
    preview.addKnownBox()->setChecked(true);
    // With the known rows back in, the lines are in the file's order again, not the new ones
    // first.
    QCOMPARE(preview.chosenLines(), read.lines);
    QCOMPARE(rows->rowCount(), 3);
    QVERIFY2(summary->text().contains(u"3件の応募を加えます。"), qPrintable(summary->text()));
    QVERIFY2(summary->text().contains(u"2件も加えます"), qPrintable(summary->text()));

    // Unticked again, the import must leave the known rows out: the file grows from 3 lines to 4.
    preview.addKnownBox()->setChecked(false);
    QCOMPARE(log.ImportEntries(preview.chosenLines()).status, LogTransfer::Done);
    QCOMPARE(f->fileLines().size(), lines.size() + 1);

    // Only rows the log already holds: nothing to add until the box is ticked.
    read.lines = {lines[2]};
    // The rows are compared with the log as it is now, after the import above.
    CsvImportPreview again(QStringLiteral("in.csv"), read, EntryCsv::PartByLog(read.lines, log.log().lines()));
    QVERIFY(!again.importButton()->isEnabled());
    again.addKnownBox()->setChecked(true);
    QVERIFY(again.importButton()->isEnabled());
}

void TestLogTools::chartCountsTheLastThreeYears()
{
    // Today is 1997-09-25: the chart runs from 1994-10 to 1997-09.
    f->writeLog({record("97/09/01", "--/--/--", Won, "a"), record("97/09/02", "--/--/--", Lost, "b"),
                 record("97/09/03", "--/--/--", Lost, "c"), record("94/10/31", "--/--/--", Pending, "first month"),
                 record("94/09/30", "--/--/--", Won, "too early"), record("97/10/01", "--/--/--", Won, "to come")});
    // Two of the six entries fall just outside the 36 months: 94/09/30 is a day too early and
    // 97/10/01 a day too late.
    lList &log = f->open();
    MonthlyChart chart(log, f->desktop);
    chart.refresh();
    QCOMPARE(chart.months().size(), 36);
    // The numbers after the month are entries, wins and losses. October 1994 has one pending
    // entry, which counts as an entry only: 1, 0, 0.
    QCOMPARE(chart.months().first(), (MonthCount{QDate(1994, 10, 1), 1, 0, 0}));
    QCOMPARE(chart.months().last(), (MonthCount{QDate(1997, 9, 1), 3, 1, 2}));
    qsizetype entries = 0;
    for (const MonthCount &month : chart.months())
        entries += month.entries;
    // 1 in the first month and 3 in the last, so nothing was counted in the months between, and
    // the two entries outside were dropped.
    QCOMPARE(entries, 4);
    // The win bar is drawn in the log's orange.
    const QImage picture = chart.grab().toImage();
    bool orange = false;
    // One pixel of exactly this colour is enough, and both loops stop at it.
    for (int y = 0; y < picture.height() && !orange; ++y)
        for (int x = 0; x < picture.width() && !orange; ++x)
            orange = picture.pixelColor(x, y) == QColor(255, 128, 0);
    QVERIFY(orange);

    // A new entry shows in the chart without asking.
    log.StoreEntry(record("97/09/20", "--/--/--", Won, "d"), {});
    // The chart may follow after StoreEntry has returned, so the check runs the event loop until
    // the numbers fit. One more win makes 3, 1, 2 into 4, 2, 2.
    QTRY_COMPARE(chart.months().last(), (MonthCount{QDate(1997, 9, 1), 4, 2, 2}));
    // Nor do many entries read at once.
    QCOMPARE(
        log.ImportEntries({record("97/09/21", "--/--/--", Lost, "e"), record("97/09/22", "--/--/--", Won, "f")}).status,
        LogTransfer::Done);
    // A loss and a win more: 4, 2, 2 becomes 6, 3, 3.
    QTRY_COMPARE(chart.months().last(), (MonthCount{QDate(1997, 9, 1), 6, 3, 3}));
}

void TestLogTools::chartRemembersItsSize()
{
    lList &log = f->open();
    // Made with new because the chart deletes itself once closed; on the stack it would be
    // destroyed twice.
    auto *chart = new MonthlyChart(log, f->desktop);
    chart->show();
    QVERIFY(QTest::qWaitForWindowExposed(chart));
    chart->resize(500, 300);
    // The window system may carry out the resize later, so the test waits until the size is there
    // before it closes the chart.
    QTRY_COMPARE(chart->size(), QSize(500, 300));
    QPointer<MonthlyChart> closed = chart;
    chart->close();
    // Carries out the deletion that closing only asked for. The null pointer after it shows that
    // the first chart is really gone.
    LogFixture::destroyClosed();
    QVERIFY(closed.isNull());
    // The second chart has the size as soon as it is made, before it is shown.
    MonthlyChart again(log, f->desktop);
    QCOMPARE(again.size(), QSize(500, 300));
}

void TestLogTools::windowsShowThePalettesIcon()
{
    lList &log = f->open();
    QVERIFY(ShowsPaletteIcon(log));
    MonthlyChart chart(log, f->desktop);
    QVERIFY(ShowsPaletteIcon(chart));
    // The editor does not exist until an entry is opened, so it is asked for here before its icon
    // is checked.
    f->windows->NewEntry();
    QVERIFY(f->windows->editorWindow());
    QVERIFY(ShowsPaletteIcon(*f->windows->editorWindow()));
}

// The chart closes by its 閉じる button and by Esc, and is a window named
// by its caption to screen readers.
void TestLogTools::chartClosesByItsButtonAndEscape()
{
    lList &log = f->open();
    // One round for the button and one for Esc, each with a chart of its own, since closing
    // destroys it.
    for (bool escape : {false, true}) {
        QPointer<MonthlyChart> chart = new MonthlyChart(log, f->desktop);
        chart->show();
        chart->activateWindow();
        // A key press goes to the widget that has the focus, and there is none until the window is
        // active.
        QVERIFY(QTest::qWaitForWindowActive(chart));
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(chart.data());
        QCOMPARE(accessible->role(), QAccessible::Window);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("月ごとの応募と当選"));
        auto *close = chart->findChild<QPushButton *>(QStringLiteral("Close"));
        QVERIFY(close);
        QCOMPARE(close->text(), QStringLiteral("閉じる"));
        // The button has to lie inside the window, or a user could not reach it.
        QVERIFY(chart->rect().contains(close->geometry()));
        // With no focus widget the key goes to the chart itself, which must close on Esc as well.
        if (escape)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : chart.data(), Qt::Key_Escape);
        else
            QTest::mouseClick(close, Qt::LeftButton);
        // By now the chart may be gone already or only hidden. After destroyClosed it must be gone
        // in either case.
        QVERIFY(chart.isNull() || !chart->isVisible());
        LogFixture::destroyClosed();
        QVERIFY(chart.isNull());
    }
}

QTEST_MAIN(TestLogTools)
#include "test_logtools.moc"
