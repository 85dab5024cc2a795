#include "entrylog/llist.h"
#include "core/entrylogmessages.h"
#include "core/logfilequeue.h"
#include "desktop/fonts.h"
#include "logfixture.h"
#include "support/filebytes.h"
#include "support/injectedfailure.h"

#include <QAbstractItemView>
#include <QDir>
#include <QProgressBar>
#include <QPushButton>
#include <QSemaphore>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <utility>

// A large log read and written off the user-interface thread: the window
// stays live, says it is working, and nothing is lost whatever the user does
// meanwhile. The thresholds are lowered to nothing, so that small files take
// the same road as large ones.
class TestLogBackground : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init() { f = std::make_unique<LogFixture>(); }
    void cleanup() { f.reset(); }

    void readRunsWhileTheWindowIsLive();
    void closingWhileReadingLeavesTheFileAlone();
    void anEntryStoredWhileReadingJoinsTheEntriesRead();
    void changesDuringASaveAreAllSaved();
    void anImportWaitsForTheReadAndTheSaves();
    void anImportRunsWhileTheWindowAnswers();
    void anImportUnderWayIsNotLost_data();
    void anImportUnderWayIsNotLost();
    void aFailedImportAddsNothingAndIsTold();
    void aFailedSaveOfAnImportsUndoIsToldAndTheCloseTriesAgain();
    void closingDuringASaveWaitsForIt();
    void endingTheProgramDuringASaveWaitsForIt();
    void aFailedSaveIsToldAndTheCloseTriesAgain();
    void aSaveFailingUnderTheCloseIsToldOnce_data();
    void aSaveFailingUnderTheCloseIsToldOnce();
    void aChangeIsBackedUpOnTheQueueBeforeItsWrite();
    void aFailedBackupOnTheQueueWithholdsTheWrite_data();
    void aFailedBackupOnTheQueueWithholdsTheWrite();

private:
    static QProgressBar *working(lList &log) { return log.findChild<QProgressBar *>(QStringLiteral("Working")); }
    static QAbstractItemView *list(lList &log) { return log.findChild<QAbstractItemView *>(QStringLiteral("List1")); }
    // count entries of different dates, in the log's order (dates ascending).
    static QStringList entries(int count)
    {
        QStringList lines;
        for (int i = 0; i < count; ++i)
            lines << entry(qPrintable(QStringLiteral("9%1/%2/%3")
                                          .arg(i / 300)
                                          .arg(1 + i / 25 % 12, 2, 10, QLatin1Char('0'))
                                          .arg(1 + i % 25, 2, 10, QLatin1Char('0'))));
        return lines;
    }
    // Whether the window's thread takes up an event posted to it (bounded).
    static bool answers(lList &log)
    {
        bool answered = false;
        QMetaObject::invokeMethod(
            &log, [&] { answered = true; }, Qt::QueuedConnection);
        return QTest::qWaitFor([&] { return answered; }, 10000);
    }
    // The same lines as the file holds them, in any order.
    static QStringList sorted(QStringList lines)
    {
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    // The log window opened on written; the read may still run.
    lList &openOn(const QStringList &written)
    {
        f->writeLog(written);
        return f->open();
    }
    // Whether the read of count lines came in, however loaded the machine.
    static bool readIn(lList &log, qsizetype count)
    {
        return QTest::qWaitFor([&] { return log.ListCount() == count; }, 30000);
    }

    QString backupFolder() const { return f->dir.filePath(QStringLiteral("backup")); }
    QStringList copiesOfTheLog() const
    {
        return QDir(backupFolder()).entryList({QStringLiteral("talvex-*.db")}, QDir::Files, QDir::Name);
    }

    qint64 m_bytes = 0;
    qsizetype m_lines = 0;
    std::unique_ptr<LogFixture> f;
};

void TestLogBackground::initTestCase()
{
    Fonts::installSubstitutes();
    m_bytes = LogFileQueue::BackgroundFileBytes;
    m_lines = LogFileQueue::BackgroundLines;
    LogFileQueue::BackgroundFileBytes = 1;
    LogFileQueue::BackgroundLines = 0;
}

void TestLogBackground::cleanupTestCase()
{
    LogFileQueue::BackgroundFileBytes = m_bytes;
    LogFileQueue::BackgroundLines = m_lines;
}

void TestLogBackground::readRunsWhileTheWindowIsLive()
{
    const QStringList written = entries(2000);
    QStringList shuffled = written;
    std::reverse(shuffled.begin(), shuffled.end());
    lList &log = openOn(shuffled);
    // Back from opening before the file is in (its end is told through the
    // event loop): the list waits, a bar shows.
    QVERIFY(working(log)->isVisible());
    QCOMPARE(log.ListCount(), 0);
    QVERIFY(!list(log)->isEnabled());
    QVERIFY(!button(&log, "Command1")->isEnabled());
    QTRY_COMPARE(log.ListCount(), written.size());
    QCOMPARE(listLines(log), written);
    QVERIFY(!working(log)->isVisible());
    QVERIFY(list(log)->isEnabled());
    QVERIFY(button(&log, "Command1")->isEnabled());
    QCOMPARE(shownTotals(&log).first(), QString::number(written.size()));
}

void TestLogBackground::closingWhileReadingLeavesTheFileAlone()
{
    f->writeLog(entries(3000));
    const QByteArray before = f->fileBytes();
    lList &log = f->open();
    log.close();
    f->windows->fileQueue().waitForDone();
    LogFixture::destroyClosed();
    QCOMPARE(f->fileBytes(), before);
    QCOMPARE(f->desktop.count("ShowMessage"), 0);
}

void TestLogBackground::anEntryStoredWhileReadingJoinsTheEntriesRead()
{
    const QStringList written = entries(3000);
    lList &log = openOn(written);
    const QString added = entry("99/12/31", 1, "added");
    log.StoreEntry(added, {});
    QCOMPARE(log.ListCount(), written.size() + 1);
    QVERIFY(log.close());
    LogFixture::destroyClosed();
    QCOMPARE(sorted(f->fileLines()), sorted(written + QStringList{added}));
}

void TestLogBackground::changesDuringASaveAreAllSaved()
{
    const QStringList written = entries(500);
    lList &log = openOn(written);
    QVERIFY(readIn(log, written.size()));
    QStringList added;
    for (int i = 0; i < 5; ++i) {  // each starts or queues a save at once
        added << entry("98/06/15", 2, qPrintable(QStringLiteral("new %1").arg(i)));
        log.StoreEntry(added.last(), {});
    }
    QTRY_VERIFY(!working(log)->isVisible());
    QCOMPARE(sorted(f->fileLines()), sorted(written + added));
    QCOMPARE(f->desktop.count("ShowMessage"), 0);
}

void TestLogBackground::anImportWaitsForTheReadAndTheSaves()
{
    const QStringList written = entries(3000);
    lList &log = openOn(written);
    const QStringList imported{entry("99/11/01", 0, "imported a"), entry("99/11/02", 1, "imported b")};
    QCOMPARE(log.ImportEntries(imported).status, LogTransfer::Queued);  // while the read may run
    const QString stored = entry("99/11/03", 2, "stored");
    log.StoreEntry(stored, {});  // after the import, and its save under way...
    QCOMPARE(log.ImportEntries({entry("99/11/04", 2, "imported c")}).status, LogTransfer::Queued);  // ...then this
    QTRY_COMPARE(log.document().state(), EntryLogDocument::State::Saved);
    QCOMPARE(sorted(f->fileLines()),
             sorted(written + imported + QStringList{stored, entry("99/11/04", 2, "imported c")}));
    QCOMPARE(f->desktop.count("ShowMessage"), 0);
    // Three steps, each undone as such.
    QCOMPARE(log.history().nextUndo().kind, EntryLogHistory::Kind::Import);
    log.Undo();
    QCOMPARE(log.history().nextUndo().kind, EntryLogHistory::Kind::Addition);
    log.Undo();
    QCOMPARE(log.history().nextUndo().kind, EntryLogHistory::Kind::Import);
    log.Undo();
    QTRY_COMPARE(log.document().state(), EntryLogDocument::State::Saved);
    QCOMPARE(sorted(f->fileLines()), sorted(written));
}

// The import's merge and write run on the file queue, here held at its
// write: the window answers meanwhile, shows the list as it was and takes
// no change until the entries are in, as one step.
void TestLogBackground::anImportRunsWhileTheWindowAnswers()
{
    const QStringList written = entries(500);
    lList &log = openOn(written);
    QVERIFY(readIn(log, written.size()));
    QSemaphore held;
    // The queue's thread waits here until released (bounded, so that a failing test ends).
    log.document().setBeforeWrite([&](const QString &) { held.tryAcquire(1, 10000); });
    const QStringList imported{entry("99/10/02", 1, "imported b"), entry("90/10/01", 0, "imported a")};
    QCOMPARE(log.ImportEntries(imported).status, LogTransfer::Queued);
    log.document().setBeforeWrite({});
    QVERIFY(answers(log));
    QCOMPARE(log.document().state(), EntryLogDocument::State::Rearranging);
    QVERIFY(working(log)->isVisible());
    QCOMPARE(working(log)->accessibleName(), QStringLiteral("読み込み中"));
    QVERIFY(list(log)->isEnabled());
    QVERIFY(!button(&log, "Command1")->isEnabled());
    QCOMPARE(listLines(log), written);
    QCOMPARE(f->fileLines(), written);

    held.release();
    QTRY_VERIFY(!working(log)->isVisible());
    const QStringList all = sorted(written + imported);
    QCOMPARE(f->fileLines(), all);
    QCOMPARE(listLines(log), all);
    QVERIFY(button(&log, "Command1")->isEnabled());
    QCOMPARE(shownTotals(&log).first(), QString::number(all.size()));
    QCOMPARE(log.history().nextUndo().kind, EntryLogHistory::Kind::Import);

    // Its undo and redo take the lines out and in the same way.
    for (const bool undo : {true, false}) {
        log.document().setBeforeWrite([&](const QString &) { held.tryAcquire(1, 10000); });
        undo ? log.Undo() : log.Redo();
        log.document().setBeforeWrite({});
        QCOMPARE(log.document().state(), EntryLogDocument::State::Rearranging);
        QCOMPARE(listLines(log), undo ? all : written);
        QVERIFY(!button(&log, "Command1")->isEnabled());
        held.release();
        QTRY_COMPARE(log.document().state(), EntryLogDocument::State::Saved);
        QCOMPARE(f->fileLines(), undo ? written : all);
        QCOMPARE(listLines(log), undo ? written : all);
        QCOMPARE(shownTotals(&log).first(), QString::number(undo ? written.size() : all.size()));
    }
    QCOMPARE(f->desktop.count("ShowMessage"), 0);
}

// An undo of an import whose save fails keeps the lines out, as any change
// does, says so once, and the close saves it.
void TestLogBackground::aFailedSaveOfAnImportsUndoIsToldAndTheCloseTriesAgain()
{
    if (!InjectedFailure::available())
        QSKIP("the failure shim is not preloaded");
    const QStringList written = entries(500);
    lList &log = openOn(written);
    QVERIFY(readIn(log, written.size()));
    const QStringList imported{entry("99/10/02", 1, "imported b"), entry("90/10/01", 0, "imported a")};
    QCOMPARE(log.ImportEntries(imported).status, LogTransfer::Queued);
    QTRY_COMPARE(log.document().state(), EntryLogDocument::State::Saved);
    const QByteArray all = f->fileBytes();
    {
        InjectedFailure failure(QStringLiteral("write"), ENOSPC, f->dir.filePath(QStringLiteral(".talvex.db")));
        log.Undo();
        QTRY_COMPARE(f->desktop.count("ShowMessage"), 1);
    }
    QCOMPARE(log.document().state(), EntryLogDocument::State::Unsaved);
    QCOMPARE(f->fileBytes(), all);
    QCOMPARE(listLines(log), written);
    QVERIFY(log.close());
    LogFixture::destroyClosed();
    QCOMPARE(f->fileLines(), written);
}

void TestLogBackground::anImportUnderWayIsNotLost_data()
{
    QTest::addColumn<QString>("end");
    QTest::newRow("the window closed") << QStringLiteral("close");
    QTest::newRow("the program's data asked for as it ends") << QStringLiteral("exit");
    QTest::newRow("the windows gone without their close") << QStringLiteral("destroyed");
}

// Whatever ends the window while an import runs, the file gets every entry.
void TestLogBackground::anImportUnderWayIsNotLost()
{
    QFETCH(QString, end);
    const QStringList written = entries(500);
    lList &log = openOn(written);
    QVERIFY(readIn(log, written.size()));
    QStringList imported;
    for (int i = 0; i < 5000; ++i)
        imported << entry("98/07/07", i % 3, qPrintable(QStringLiteral("imported %1").arg(i)));
    QCOMPARE(log.ImportEntries(imported).status, LogTransfer::Queued);
    if (end == u"close") {
        QVERIFY(log.close());
        LogFixture::destroyClosed();
    } else if (end == u"exit") {
        f->windows->SaveBeforeExit();
    } else {
        f->windows.reset();
    }
    QCOMPARE(f->fileLines(), sorted(written + imported));
    QCOMPARE(f->desktop.count("ShowMessage"), 0);
}

void TestLogBackground::aFailedImportAddsNothingAndIsTold()
{
    if (!InjectedFailure::available())
        QSKIP("the failure shim is not preloaded");
    const QStringList written = entries(500);
    lList &log = openOn(written);
    QVERIFY(readIn(log, written.size()));
    const QByteArray before = f->fileBytes();
    {
        // The log's new file, beside it, cannot be written; backups can.
        InjectedFailure failure(QStringLiteral("write"), ENOSPC, f->dir.filePath(QStringLiteral(".talvex.db")));
        QCOMPARE(log.ImportEntries({entry("98/08/08", 0, "not added")}).status, LogTransfer::Queued);
        QTRY_COMPARE(f->desktop.count("ShowMessage"), 1);
    }
    QVERIFY(f->desktop.callsOf("ShowMessage").first().text.startsWith(EntryLogMessages::importNotAdded({})));
    QCOMPARE(f->fileBytes(), before);
    QCOMPARE(listLines(log), written);
    QVERIFY(!log.history().canUndo());
    QCOMPARE(log.document().state(), EntryLogDocument::State::Saved);
    QVERIFY(button(&log, "Command1")->isEnabled());
}

void TestLogBackground::closingDuringASaveWaitsForIt()
{
    const QStringList written = entries(3000);
    lList &log = openOn(written);
    QVERIFY(readIn(log, written.size()));
    const QString first = entry("98/01/01", 0, "first");
    const QString second = entry("98/01/02", 1, "second");
    log.StoreEntry(first, {});
    log.StoreEntry(second, {});  // while the first save may still run
    QVERIFY(log.close());
    LogFixture::destroyClosed();
    QCOMPARE(sorted(f->fileLines()), sorted(written + QStringList{first, second}));
}

void TestLogBackground::endingTheProgramDuringASaveWaitsForIt()
{
    const QStringList written = entries(3000);
    lList &log = openOn(written);
    QVERIFY(readIn(log, written.size()));
    const QString added = entry("98/03/03", 2, "last");
    log.StoreEntry(added, {});
    f->windows->SaveBeforeExit();
    QCOMPARE(sorted(f->fileLines()), sorted(written + QStringList{added}));
}

void TestLogBackground::aFailedSaveIsToldAndTheCloseTriesAgain()
{
    if (!InjectedFailure::available())
        QSKIP("the failure shim is not preloaded");
    const QStringList written = entries(500);
    lList &log = openOn(written);
    QVERIFY(readIn(log, written.size()));
    const QByteArray before = f->fileBytes();
    const QString added = entry("98/04/04", 2, "kept");
    {
        InjectedFailure failure(QStringLiteral("write"), ENOSPC, QStringLiteral("talvex.db"));
        log.StoreEntry(added, {});
        QTRY_COMPARE(f->desktop.count("ShowMessage"), 1);  // told once it failed, not before
    }
    QCOMPARE(f->fileBytes(), before);               // the old file stays whole
    QCOMPARE(log.ListCount(), written.size() + 1);  // and the entry stays in the list
    QVERIFY(log.close());                           // the close saves what the failed save left
    LogFixture::destroyClosed();
    QCOMPARE(sorted(f->fileLines()), sorted(written + QStringList{added}));
}

void TestLogBackground::aSaveFailingUnderTheCloseIsToldOnce_data()
{
    QTest::addColumn<bool>("whileAsking");
    QTest::newRow("the session asks for the data as the close begins") << false;
    QTest::newRow("the session asks while the close asks the user") << true;
}

// The session manager's request for the data (a direct call) may come at
// any moment of a close whose save fails: the user hears of the failure
// once, from the close's own question.
void TestLogBackground::aSaveFailingUnderTheCloseIsToldOnce()
{
    if (!InjectedFailure::available())
        QSKIP("the failure shim is not preloaded");
    QFETCH(bool, whileAsking);
    const QStringList written = entries(500);
    lList &log = openOn(written);
    QVERIFY(readIn(log, written.size()));
    const QByteArray before = f->fileBytes();
    bool asked = false;
    const auto askForTheData = [&] {
        if (!std::exchange(asked, true))
            f->windows->SavePending();
    };
    InjectedFailure failure(QStringLiteral("write"), ENOSPC, QStringLiteral("talvex.db"));
    if (whileAsking)
        f->desktop.whileMessageShown = askForTheData;
    else
        QMetaObject::invokeMethod(f->windows.get(), askForTheData, Qt::QueuedConnection);
    log.StoreEntry(entry("98/05/05", 2, "lost to the disk"), {});  // its save runs on the queue, and fails
    f->desktop.messageAnswers = {MessageButton::Ok};
    QVERIFY(log.close());
    QTRY_VERIFY(asked);
    LogFixture::destroyClosed();
    const auto messages = f->desktop.callsOf("ShowMessage");
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].number, MessageStyle::OkCancel | MessageStyle::Exclamation);
    QCOMPARE(f->fileBytes(), before);
}

// The first change of a day is backed up on the file queue, right before
// its write, here held there: the window answers before the copy is made,
// and the copy holds the file as the change found it.
void TestLogBackground::aChangeIsBackedUpOnTheQueueBeforeItsWrite()
{
    const QStringList written = entries(500);
    lList &log = openOn(written);
    QVERIFY(readIn(log, written.size()));
    const QByteArray before = f->fileBytes();
    QSemaphore held;
    log.document().setBeforeWrite([&](const QString &) { held.tryAcquire(1, 10000); });
    const QString stored = entry("99/12/31", 1, "stored");
    log.StoreEntry(stored, {});
    log.document().setBeforeWrite({});
    QVERIFY(answers(log));
    QCOMPARE(log.document().state(), EntryLogDocument::State::Saving);
    QVERIFY(copiesOfTheLog().isEmpty());
    QCOMPARE(f->fileBytes(), before);

    held.release();
    QTRY_COMPARE(log.document().state(), EntryLogDocument::State::Saved);
    QCOMPARE(copiesOfTheLog().size(), 1);
    QCOMPARE(readBytes(backupFolder() + u'/' + copiesOfTheLog().first()), before);
    QCOMPARE(f->fileLines(), sorted(written + QStringList{stored}));

    // One copy a day.
    const QString next = entry("99/12/30", 0, "next");
    log.StoreEntry(next, {});
    QTRY_COMPARE(log.document().state(), EntryLogDocument::State::Saved);
    QCOMPARE(f->fileLines(), sorted(written + QStringList{stored, next}));
    QCOMPARE(copiesOfTheLog().size(), 1);
    QCOMPARE(f->desktop.count("ShowMessage"), 0);
}

void TestLogBackground::aFailedBackupOnTheQueueWithholdsTheWrite_data()
{
    QTest::addColumn<int>("answer");
    QTest::addRow("go ahead") << int(MessageButton::Ok);
    QTest::addRow("change nothing") << int(MessageButton::Cancel);
}

// A copy that cannot be made withholds the write it was to protect; the
// user is asked, as before any change, whether to save without it.
void TestLogBackground::aFailedBackupOnTheQueueWithholdsTheWrite()
{
    QFETCH(int, answer);
    const QStringList written = entries(500);
    lList &log = openOn(written);
    QVERIFY(readIn(log, written.size()));
    QVERIFY(writeBytes(backupFolder(), "not a folder"));
    const QByteArray before = f->fileBytes();
    QByteArray whenAsked;
    f->desktop.whileMessageShown = [&] { whenAsked = f->fileBytes(); };
    f->desktop.messageAnswers = {answer};
    const QString stored = entry("99/12/31", 1, "stored");
    log.StoreEntry(stored, {});
    QTRY_COMPARE(f->desktop.count("ShowMessage"), 1);
    const auto asked = f->desktop.callsOf("ShowMessage").first();
    for (const QString &part :
         {QStringLiteral("バックアップを作れませんでした"), QDir::toNativeSeparators(backupFolder()),
          QStringLiteral("バックアップなしで変更しますか？")})
        QVERIFY2(asked.text.contains(part), qPrintable(asked.text));
    QCOMPARE(asked.number, MessageStyle::OkCancel | MessageStyle::Exclamation);
    QCOMPARE(whenAsked, before);
    f->desktop.whileMessageShown = {};

    if (answer == MessageButton::Ok) {
        QTRY_COMPARE(log.document().state(), EntryLogDocument::State::Saved);
        QCOMPARE(f->fileLines(), sorted(written + QStringList{stored}));
        return;
    }
    QCOMPARE(log.document().state(), EntryLogDocument::State::Unsaved);
    QCOMPARE(f->fileBytes(), before);
    // The close's save tries the copy again, and says why it could not save.
    f->desktop.messageAnswers = {MessageButton::Cancel};
    QVERIFY(!log.close());
    QCOMPARE(f->desktop.count("ShowMessage"), 2);
    QVERIFY2(f->desktop.callsOf("ShowMessage").last().text.contains(u"バックアップを作れませんでした"),
             qPrintable(f->desktop.callsOf("ShowMessage").last().text));
    QCOMPARE(f->fileBytes(), before);
    // As the program ends nobody may be there to answer: the change is saved.
    f->windows->SaveBeforeExit();
    QCOMPARE(f->fileLines(), sorted(written + QStringList{stored}));
    QCOMPARE(f->desktop.count("ShowMessage"), 2);
}

QTEST_MAIN(TestLogBackground)
#include "test_logbackground.moc"
