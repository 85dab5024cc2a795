#include "entrylog/llist.h"
#include "core/logfilequeue.h"
#include "desktop/fonts.h"
#include "logfixture.h"
#include "support/injectedfailure.h"

#include <QAbstractItemView>
#include <QProgressBar>
#include <QPushButton>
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
    void closingDuringASaveWaitsForIt();
    void endingTheProgramDuringASaveWaitsForIt();
    void aFailedSaveIsToldAndTheCloseTriesAgain();
    void aSaveFailingUnderTheCloseIsToldOnce_data();
    void aSaveFailingUnderTheCloseIsToldOnce();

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
    QCOMPARE(log.ImportEntries(imported).status, LogTransfer::Done);  // while the read may run
    const QString stored = entry("99/11/03", 2, "stored");
    log.StoreEntry(stored, {});                                                                   // a save under way...
    QCOMPARE(log.ImportEntries({entry("99/11/04", 2, "imported c")}).status, LogTransfer::Done);  // ...then this
    QCOMPARE(sorted(f->fileLines()),
             sorted(written + imported + QStringList{stored, entry("99/11/04", 2, "imported c")}));
    QCOMPARE(f->desktop.count("ShowMessage"), 0);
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

QTEST_MAIN(TestLogBackground)
#include "test_logbackground.moc"
