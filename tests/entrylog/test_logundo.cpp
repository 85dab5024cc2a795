/*
 * Drives undo and redo in a log window and checks what the file holds after each step. In the
 * table-driven test a row is a script of steps: one helper carries out the action half of a step,
 * and the test body compares the dates in the file with the other half. The two tests after it
 * call the window directly, to look at its menu items and at what a reopened window still
 * remembers. Each run starts from a new fixture holding the same two entries, so the expected
 * dates build on 97/01/01 and 97/02/02.
 */
#include "entrylog/llist.h"
#include "logfixture.h"

#include <QAction>
#include <QPushButton>
#include <QTest>

// Undo and redo in the log window: each step leaves the file as it says.
class TestLogUndo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void stepsLeaveTheFileAsTheySay_data();
    void stepsLeaveTheFileAsTheySay();
    void menuItemsNameTheStep();
    void historyEndsWithTheWindow();

private:
    // Entry dates in the file, as the table writes them: "01,02" for
    // 97/01/01 and 97/02/02 (98/.. for imports, written in full).
    QString datesInFile() const
    {
        QStringList dates;
        // The date is the text before the first tab, taken as it stands and in the order of the
        // file, so the comparison also catches a line put in the wrong place.
        for (const QString &line : f->fileLines())
            dates << line.section(u'\t', 0, 0);
        return dates.join(u',');
    }
    void run(lList &log, const QString &step);

    std::unique_ptr<LogFixture> f;
};

// Qt Test calls this before each test function and each data row, so no row starts from a file
// that another row has changed.
void TestLogUndo::init()
{
    f = std::make_unique<LogFixture>();
    f->writeLog({entry("97/01/01"), entry("97/02/02")});
}

// Runs after a failed row too. Without the reset, the next init() would build its fixture while
// the old one was still alive.
void TestLogUndo::cleanup()
{
    f.reset();
}

// "add D", "update D>E" (the line of date D replaced by one of date E),
// "delete D", "import D;E", "undo" (Ctrl+Z), "redo" (Ctrl+Y), then "=" and
// the entry dates the file holds after the step.
void TestLogUndo::stepsLeaveTheFileAsTheySay_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("add, undo, redo") << QStringList{"add 97/03/03 = 97/01/01,97/02/02,97/03/03",
                                                    "undo = 97/01/01,97/02/02", "redo = 97/01/01,97/02/02,97/03/03"};
    QTest::newRow("update, undo, redo") << QStringList{"update 97/01/01>97/05/05 = 97/02/02,97/05/05",
                                                       "undo = 97/01/01,97/02/02", "redo = 97/02/02,97/05/05"};
    // One change gives one step back and one step forward. The second undo and the second redo
    // find nothing to do and must leave the file alone.
    QTest::newRow("delete, undo past the first step")
        << QStringList{"delete 97/02/02 = 97/01/01", "undo = 97/01/01,97/02/02", "undo = 97/01/01,97/02/02",
                       "redo = 97/01/01", "redo = 97/01/01"};
    // Both imported lines go with a single undo and come back with a single redo.
    QTest::newRow("an import is one step")
        << QStringList{"import 98/01/01;98/02/02 = 97/01/01,97/02/02,98/01/01,98/02/02", "undo = 97/01/01,97/02/02",
                       "redo = 97/01/01,97/02/02,98/01/01,98/02/02"};
    // Adding 97/04/04 after the undo drops the undone 97/03/03, so redo changes nothing. One step
    // is then left to undo, and the last undo has no effect.
    QTest::newRow("a new change ends what could be redone") << QStringList{"add 97/03/03 = 97/01/01,97/02/02,97/03/03",
                                                                           "undo = 97/01/01,97/02/02",
                                                                           "add 97/04/04 = 97/01/01,97/02/02,97/04/04",
                                                                           "redo = 97/01/01,97/02/02,97/04/04",
                                                                           "undo = 97/01/01,97/02/02",
                                                                           "undo = 97/01/01,97/02/02"};
    // Four changes, three taken back, three made again and the last taken back once more. Each
    // undo must give the dates that stood before its change, whatever kind of change it was.
    QTest::newRow("back and forth over several steps") << QStringList{"add 97/03/03 = 97/01/01,97/02/02,97/03/03",
                                                                      "delete 97/01/01 = 97/02/02,97/03/03",
                                                                      "update 97/02/02>97/06/06 = 97/03/03,97/06/06",
                                                                      "import 98/01/01 = 97/03/03,97/06/06,98/01/01",
                                                                      "undo = 97/03/03,97/06/06",
                                                                      "undo = 97/02/02,97/03/03",
                                                                      "undo = 97/01/01,97/02/02,97/03/03",
                                                                      "redo = 97/02/02,97/03/03",
                                                                      "redo = 97/03/03,97/06/06",
                                                                      "redo = 97/03/03,97/06/06,98/01/01",
                                                                      "undo = 97/03/03,97/06/06"};
    // With two lines of the same date, the delete may take out only one of them, and its undo may
    // bring back only one.
    QTest::newRow("an entry twice over") << QStringList{
        "add 97/01/01 = 97/01/01,97/01/01,97/02/02", "delete 97/01/01 = 97/01/01,97/02/02",
        "undo = 97/01/01,97/01/01,97/02/02", "undo = 97/01/01,97/02/02"};
}

void TestLogUndo::run(lList &log, const QString &step)
{
    // Words are split at single blanks, so an argument can't contain one. For undo and redo it
    // comes out empty.
    const QString what = step.section(u' ', 0, 0);
    const QString arg = step.section(u' ', 1, 1);
    // Gives the first row whose line begins with the date, so the upper one of two equal dates, or
    // -1 if there is none.
    auto rowOf = [&](const QString &date) {
        for (int i = 0; i < log.ListCount(); ++i)
            if (log.List(i).startsWith(date))
                return i;
        return -1;
    };
    if (what == u"add") {
        // The empty second argument makes this an addition; the update below passes the old line
        // there to have it replaced.
        log.StoreEntry(entry(qPrintable(arg)), {});
    } else if (what == u"update") {
        // For "97/01/01>97/05/05" the new entry is made from the part after the sign, and the part
        // before it finds the line to replace.
        log.StoreEntry(entry(qPrintable(arg.section(u'>', 1))), log.lineAt(rowOf(arg.section(u'>', 0, 0))));
    } else if (what == u"delete") {
        log.setListIndex(rowOf(arg));
        f->desktop.messageAnswers = {MessageButton::Ok};
        // click() does nothing on a disabled button, so the button is enabled first.
        button(&log, "Command3")->setEnabled(true);
        button(&log, "Command3")->click();
    } else if (what == u"import") {
        QStringList lines;
        for (const QString &date : arg.split(u';'))
            lines << entry(qPrintable(date));
        QCOMPARE(log.ImportEntries(lines).status, LogTransfer::Done);
    } else if (what == u"undo") {
        QTest::keyClick(&log, Qt::Key_Z, Qt::ControlModifier);
    } else if (what == u"redo") {
        QTest::keyClick(&log, Qt::Key_Y, Qt::ControlModifier);
    } else {
        // A misspelt step fails here instead of passing as one that changes nothing.
        QFAIL(qPrintable(step));
    }
}

void TestLogUndo::stepsLeaveTheFileAsTheySay()
{
    QFETCH(QStringList, steps);
    lList &log = f->open();
    // The key presses for undo and redo reach their shortcuts only while the window is active.
    QVERIFY(QTest::qWaitForWindowActive(&log));
    for (const QString &step : steps) {
        run(log, step.section(QStringLiteral(" = "), 0, 0));
        // A failed check inside run() returns from run() alone, so the loop has to ask for the
        // failure itself.
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(datesInFile() == step.section(QStringLiteral(" = "), 1),
                 qPrintable(step + QStringLiteral(": the file holds ") + datesInFile()));
        // Compares whole lines, not just dates, so the list in the window must agree with the file
        // as well.
        QCOMPARE(listLines(log), f->fileLines());
    }
    // One message for each delete step and none for other steps, undoing and redoing a delete
    // included.
    QCOMPARE(f->desktop.count("ShowMessage"), int(steps.filter(QStringLiteral("delete ")).size()));
}

void TestLogUndo::menuItemsNameTheStep()
{
    lList &log = f->open();
    auto *undo = log.findChild<QAction *>(QStringLiteral("Undo"));
    auto *redo = log.findChild<QAction *>(QStringLiteral("Redo"));
    QVERIFY(undo && redo);
    QVERIFY(!undo->isEnabled());
    QVERIFY(!redo->isEnabled());
    // Row 0 is 97/01/01, so this replaces it and leaves 97/02/02 and 97/03/03.
    log.StoreEntry(entry("97/03/03"), log.lineAt(0));
    QCOMPARE(undo->text(), QStringLiteral("元に戻す(&U)：更新"));
    QVERIFY(!redo->isEnabled());
    undo->trigger();
    QCOMPARE(f->fileLines(), (QStringList{entry("97/01/01"), entry("97/02/02")}));
    QVERIFY(!undo->isEnabled());
    QCOMPARE(redo->text(), QStringLiteral("やり直し(&Y)：更新"));
    redo->trigger();
    QCOMPARE(f->fileLines(), (QStringList{entry("97/02/02"), entry("97/03/03")}));
    QCOMPARE(undo->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
    QVERIFY(redo->shortcuts().contains(QKeySequence(QStringLiteral("Ctrl+Y"))));
}

void TestLogUndo::historyEndsWithTheWindow()
{
    lList &log = f->open();
    log.StoreEntry(entry("97/03/03"), {});
    log.close();
    // The first window is gone before the second is opened; log is not used past this call.
    LogFixture::destroyClosed();
    lList &again = f->open();
    QVERIFY(!again.history().canUndo());
    QVERIFY(!again.findChild<QAction *>(QStringLiteral("Undo"))->isEnabled());
    // Two entries from init() and the one added: the change stays in the file though it can no
    // longer be undone.
    QCOMPARE(f->fileLines().size(), 3);
}

QTEST_MAIN(TestLogUndo)
#include "test_logundo.moc"
