/*
 * Drives the log window through adds, deletes, imports and restores and checks the copies of the
 * log file that these leave in the backup folder. Each test starts with a fresh fixture, a log of
 * two entries and a fixed day, 2026-12-20; moving the fixture's day forward stands for a window
 * left open overnight. The tests read the log's bytes before a change and look for the same bytes
 * in the copy made for it. The later ones go the other way, from a copy back to the log: by direct
 * call, then through the chooser and the menu.
 */
#include "desktop/backupchooser.h"
#include "core/databackup.h"
#include "entrylog/logbackup.h"
#include "entrylog/llist.h"
#include "logfixture.h"
#include "support/filebytes.h"
#include "support/injectedfailure.h"

#include <QDir>
#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QTest>

#include <cerrno>

// The log window's changes and the backups they call for.
class TestLogBackup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void firstChangeOfADayIsBackedUp();
    void everyImportIsBackedUp();
    void failedBackupAsksBeforeTheChange_data();
    void failedBackupAsksBeforeTheChange();
    void restoreBringsBackTheExactBytes();
    void chooserListsTheCopiesAndShowsTheChosenOne();
    void restoreFromTheMenu_data();
    void restoreFromTheMenu();

private:
    QString backupFolder() const { return f->dir.filePath(QStringLiteral("backup")); }
    // The name carries the day, as in talvex-20261220-, so sorting by name puts the copies in
    // order of days and last() belongs to the newest. A backup folder that does not exist yet
    // gives an empty list, not an error.
    QStringList copiesOfTheLog() const
    {
        return QDir(backupFolder()).entryList({QStringLiteral("talvex-*.db")}, QDir::Files, QDir::Name);
    }
    QByteArray copyBytes(const QString &name) const { return readBytes(backupFolder() + u'/' + name); }

    std::unique_ptr<LogFixture> f;
    // The 0 marks a win and the default result is none, so this log counts as 2 entries with 1
    // win, the figures the chooser test expects.
    const QStringList m_lines{entry("97/01/01"), entry("97/02/02", 0)};
};

// The file is written but the window is not opened, so a test can still put other bytes in its
// place, as the restore test does.
void TestLogBackup::init()
{
    f = std::make_unique<LogFixture>();
    f->desktop.today = QDate(2026, 12, 20);
    f->writeLog(m_lines);
}

void TestLogBackup::cleanup()
{
    f.reset();
}

void TestLogBackup::firstChangeOfADayIsBackedUp()
{
    const QByteArray before = f->fileBytes();
    lList &log = f->open();
    QVERIFY(copiesOfTheLog().isEmpty());  // reading changes nothing

    log.StoreEntry(entry("97/03/03"), {});
    QCOMPARE(copiesOfTheLog().size(), 1);
    QVERIFY2(copiesOfTheLog().first().startsWith(u"talvex-20261220-"), qPrintable(copiesOfTheLog().first()));
    QCOMPARE(copyBytes(copiesOfTheLog().first()), before);

    // Another add and a delete on the same day: the log goes from 3 lines to 4 and back to 3, and
    // the one copy has to stay the only one.
    log.StoreEntry(entry("97/04/04"), {});
    log.setListIndex(0);
    // The delete asks within the click, so the answer must be waiting before it.
    f->desktop.messageAnswers = {MessageButton::Ok};
    button(&log, "Command3")->click();
    QCOMPARE(f->fileLines().size(), 3);
    QCOMPARE(copiesOfTheLog().size(), 1);

    // The next day, in the same window.
    f->desktop.today = f->desktop.today.addDays(1);
    // Read before the next entry is stored: the new day's copy must hold the log as the last
    // change of the day before left it.
    const QByteArray second = f->fileBytes();
    log.StoreEntry(entry("97/05/05"), {});
    QCOMPARE(copiesOfTheLog().size(), 2);
    QVERIFY(copiesOfTheLog().last().startsWith(u"talvex-20261221-"));
    QCOMPARE(copyBytes(copiesOfTheLog().last()), second);
}

void TestLogBackup::everyImportIsBackedUp()
{
    lList &log = f->open();
    // This add uses up the day's own backup, so the second and third copies can come only from the
    // two imports.
    log.StoreEntry(entry("97/03/03"), {});
    const QByteArray before = f->fileBytes();
    QCOMPARE(log.ImportEntries({entry("98/01/01")}).status, LogTransfer::Done);
    QCOMPARE(copiesOfTheLog().size(), 2);
    const QByteArray between = f->fileBytes();
    QCOMPARE(log.ImportEntries({entry("98/02/02")}).status, LogTransfer::Done);
    const QStringList copies = copiesOfTheLog();
    QCOMPARE(copies.size(), 3);
    // Each holds the log as the import found it.
    QList<QByteArray> held;
    // The three copies are of one day, so they are looked up by what they hold, not by their place
    // in the list.
    for (const QString &name : copies)
        held << copyBytes(name);
    QVERIFY(held.contains(before));
    QVERIFY(held.contains(between));
}

void TestLogBackup::failedBackupAsksBeforeTheChange_data()
{
    QTest::addColumn<QString>("failure");  // "folder": a file in the backup folder's place; else the shim's calls
    QTest::addColumn<int>("change");       // 0 add, 1 delete, 2 import
    QTest::addColumn<int>("answer");
    // 2 failures, 3 changes and 2 answers make 12 rows, with names such as "folder, delete, go
    // ahead".
    for (const char *failure : {"folder", "write"})
        for (int change : {0, 1, 2})
            for (int answer : {MessageButton::Ok, MessageButton::Cancel})
                QTest::addRow("%s, %s, %s", failure,
                              change == 0       ? "add"
                                  : change == 1 ? "delete"
                                                : "import",
                              answer == MessageButton::Ok ? "go ahead" : "change nothing")
                    << QString::fromLatin1(failure) << change << answer;
}

void TestLogBackup::failedBackupAsksBeforeTheChange()
{
    QFETCH(QString, failure);
    QFETCH(int, change);
    QFETCH(int, answer);
    std::unique_ptr<InjectedFailure> injected;
    if (failure == u"folder") {
        // A plain file under the folder's name keeps the folder from being made, and needs no
        // shim.
        QVERIFY(writeBytes(backupFolder(), "not a folder"));
    } else {
        if (!InjectedFailure::available())
            QSKIP("the failure shim is not preloaded");
        // The failure is tied to the backup folder's path because the log's own save must still
        // succeed while it is in force: after OK the change has to reach the file.
        injected = std::make_unique<InjectedFailure>(failure, ENOSPC, backupFolder());
    }
    const QByteArray before = f->fileBytes();
    lList &log = f->open();
    const int asked = f->desktop.count("ShowMessage");
    if (change == 0) {
        f->desktop.messageAnswers = {answer};
        log.StoreEntry(entry("97/03/03"), {});
    } else if (change == 1) {
        // A delete asks twice, first whether to delete and then whether to go on without a backup,
        // so it needs two answers in that order.
        log.setListIndex(0);
        f->desktop.messageAnswers = {MessageButton::Ok, answer};
        button(&log, "Command3")->click();
    } else {
        f->desktop.messageAnswers = {answer};
        QCOMPARE(log.ImportEntries({entry("98/01/01")}).status,
                 answer == MessageButton::Ok ? LogTransfer::Done : LogTransfer::Cancelled);
    }
    injected.reset();
    // Skips the messages shown before the change and, for a delete, its own question. What is left
    // must be the one question about the backup.
    const auto messages = f->desktop.callsOf("ShowMessage").mid(asked + (change == 1 ? 1 : 0));
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].text.contains(u"バックアップを作れませんでした"), qPrintable(messages[0].text));
    QVERIFY2(messages[0].text.contains(QDir::toNativeSeparators(backupFolder())), qPrintable(messages[0].text));
    QCOMPARE(messages[0].number, MessageStyle::OkCancel | MessageStyle::Exclamation);
    // A copy cut short by the failed write must not stay behind, not even as a hidden file. In the
    // "folder" rows there is no folder to look into.
    if (failure != u"folder")
        QVERIFY(QDir(backupFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    if (answer == MessageButton::Cancel) {
        QCOMPARE(f->fileBytes(), before);
        QCOMPARE(listLines(log), m_lines);
    } else {
        // From two lines, the delete leaves 1, and an add or an import of one entry makes 3.
        QCOMPARE(f->fileLines().size(), change == 1 ? 1 : 3);
        QCOMPARE(listLines(log), f->fileLines());
    }
}

void TestLogBackup::restoreBringsBackTheExactBytes()
{
    // A lone LF and no break at the end: bytes a save would not write.
    const QByteArray original = "97/01/01\t--/--/--\t\x81\x7c\x81\x7c\ta\n97/02/02\t--/--/--\t\x8f\x9f\x81\x40\tb";
    f->writeBytes(original);
    lList &log = f->open();
    // This save rewrites the file, so from here on the original bytes exist only in the copy.
    log.StoreEntry(entry("97/03/03"), {});
    const QByteArray changed = f->fileBytes();
    const QList<DataBackup::Copy> before = DataBackup::copiesIn(f->dir.path());
    QCOMPARE(before.size(), 1);

    QVERIFY(log.RestoreLog(before.first().logPath));
    QCOMPARE(f->fileBytes(), original);
    QCOMPARE(listLines(log),
             (QStringList{record("97/01/01", "--/--/--", 2, "a"), record("97/02/02", "--/--/--", 0, "b")}));
    // Total 2, won 1, lost 0, pending 1. The rate is 100 because a pending entry does not count
    // towards it.
    QCOMPARE(shownTotals(&log), (QStringList{"2", "1", "0", "1", "100"}));
    // What it replaced was backed up first.
    const QList<DataBackup::Copy> after = DataBackup::copiesIn(f->dir.path());
    // The restore made a copy although the day already had one. The newest comes first in this
    // list: first() is the log the restore replaced, last() the log before the add.
    QCOMPARE(after.size(), 2);
    QCOMPARE(readBytes(after.first().logPath), changed);
    QCOMPARE(readBytes(after.last().logPath), original);
    QCOMPARE(f->desktop.count("ShowMessage"), 0);

    // The window goes on from what came back.
    log.StoreEntry(entry("97/04/04"), {});
    // Two restored lines and the new one. Had the window kept its list of three from before the
    // restore, the file would now have four.
    QCOMPARE(f->fileLines().size(), 3);
}

void TestLogBackup::chooserListsTheCopiesAndShowsTheChosenOne()
{
    lList &log = f->open();
    // A win, so the two copies differ in both figures: 2 entries with 1 win before this add, 3
    // with 2 before the next day's.
    log.StoreEntry(entry("97/03/03", 0), {});
    f->desktop.today = f->desktop.today.addDays(1);
    log.StoreEntry(entry("97/04/04"), {});
    const QList<BackupChooser::Row> rows = LogBackup::rows(f->dir.path());
    QCOMPARE(rows.size(), 2);
    // Newest first: the log as it stood before each day's first change.
    QCOMPARE(rows[0].summary, QStringLiteral("総数 3・勝 2"));
    QCOMPARE(rows[1].summary, QStringLiteral("総数 2・勝 1"));
    QVERIFY2(rows[0].when.startsWith(u"2026/12/21 "), qPrintable(rows[0].when));
    QVERIFY2(rows[1].when.startsWith(u"2026/12/20 "), qPrintable(rows[1].when));

    BackupChooser chooser(QStringLiteral("バックアップから戻す"), rows, LogBackup::preview);
    auto *list = chooser.findChild<QTreeWidget *>(QStringLiteral("BackupList"));
    auto *contents = chooser.findChild<QPlainTextEdit *>(QStringLiteral("BackupContents"));
    QCOMPARE(contents->accessibleName(), QStringLiteral("選んだバックアップの中身"));
    // The newest copy is chosen from the start, with its contents shown, before any key or click.
    QCOMPARE(chooser.chosenPath(), rows[0].path);
    QCOMPARE(contents->toPlainText(),
             (QStringList{entry("97/01/01"), entry("97/02/02", 0), entry("97/03/03", 0)}).join(u'\n'));
    // One row down is the older copy; the path and the contents have to move together.
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(chooser.chosenPath(), rows[1].path);
    QCOMPARE(contents->toPlainText(), m_lines.join(u'\n'));
}

void TestLogBackup::restoreFromTheMenu_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Enter puts it back") << int(Qt::Key_Return);
    QTest::newRow("Esc changes nothing") << int(Qt::Key_Escape);
}

void TestLogBackup::restoreFromTheMenu()
{
    QFETCH(int, key);
    const QByteArray original = f->fileBytes();
    lList &log = f->open();
    log.StoreEntry(entry("97/03/03"), {});
    const QByteArray changed = f->fileBytes();
    QAction *restore = nullptr;
    // The action is found by its full caption, mnemonic and dots included. If the wording changes,
    // the check after the loop stops the test.
    for (QAction *action : log.findChildren<QAction *>())
        if (action->text() == u"バックアップから戻す(&B)…")
            restore = action;
    QVERIFY(restore);
    bool chooserShown = false;
    // trigger() returns only when the chooser has closed, so the key press has to be queued before
    // it. The timer fires in the chooser's own event loop, once that is the active modal widget.
    QTimer::singleShot(0, this, [&] {
        auto *chooser = qobject_cast<BackupChooser *>(QApplication::activeModalWidget());
        QVERIFY(chooser);
        chooserShown = true;
        QTest::keyClick(chooser->findChild<QTreeWidget *>(QStringLiteral("BackupList")), Qt::Key(key));
    });
    restore->trigger();
    // A failed QVERIFY in the lambda leaves only the lambda, so this flag is checked again out
    // here.
    QVERIFY(chooserShown);
    if (key == Qt::Key_Return) {
        QCOMPARE(f->fileBytes(), original);
        QCOMPARE(listLines(log), m_lines);
    } else {
        QCOMPARE(f->fileBytes(), changed);
        QCOMPARE(log.ListCount(), 3);
    }
}

QTEST_MAIN(TestLogBackup)
#include "test_logbackup.moc"
