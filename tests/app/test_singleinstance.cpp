#include "app/singleinstance.h"
#include "app/talvex.h"
#include "app/talvexprogram.h"
#include "desktop/fonts.h"
#include "support/recordingdesktopservices.h"

#include <QApplication>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

// One palette per data folder: a later launch brings the running palette to
// the front and ends; a copy that died leaves nothing that blocks a start.
class TestSingleInstance : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();

    void laterClaimAsksTheFirstToRaise();
    void otherFolderIsAnotherPalette();
    void nextClaimSucceedsOnceTheFirstEnds();
    void raiseRestoresAMinimisedPalette();

    void secondLaunchEndsAndTheFirstRuns();
    void killedCopyLeavesNoBlocker();

private:
    // Starts the real program over folder, with the test's temp folder.
    std::unique_ptr<QProcess> launch(const QString &folder);
    // Waits until a copy answers over folder; a bare connection asks nothing.
    static bool answers(const QString &folder);

    QTemporaryDir m_temp;
    QTemporaryDir m_perUser;
};

void TestSingleInstance::initTestCase()
{
    Fonts::installSubstitutes();
    // Locks and sockets go in the temp folder: a private one, so that no
    // copy of the user's own is ever reached.
    qputenv("TMPDIR", m_temp.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", m_perUser.path().toLocal8Bit());
    QCOMPARE(QDir::tempPath(), QDir(m_temp.path()).canonicalPath());
}

void TestSingleInstance::laterClaimAsksTheFirstToRaise()
{
    QTemporaryDir folder;
    SingleInstance first(folder.path());
    QVERIFY(first.claim());
    QSignalSpy raised(&first, &SingleInstance::raiseRequested);

    SingleInstance second(folder.path());
    QVERIFY(!second.claim());
    QTRY_COMPARE(raised.count(), 1);
    // The same folder written another way is the same folder.
    SingleInstance third(folder.path() + QStringLiteral("/./"));
    QVERIFY(!third.claim());
    QTRY_COMPARE(raised.count(), 2);
}

void TestSingleInstance::otherFolderIsAnotherPalette()
{
    QTemporaryDir one;
    QTemporaryDir other;
    SingleInstance first(one.path());
    QVERIFY(first.claim());
    SingleInstance second(other.path());
    QVERIFY(second.claim());
}

void TestSingleInstance::nextClaimSucceedsOnceTheFirstEnds()
{
    QTemporaryDir folder;
    auto first = std::make_unique<SingleInstance>(folder.path());
    QVERIFY(first->claim());
    first.reset();
    SingleInstance next(folder.path());
    QVERIFY(next.claim());
}

void TestSingleInstance::raiseRestoresAMinimisedPalette()
{
    QTemporaryDir folder;
    RecordingDesktopServices desktop;
    desktop.programFolder = folder.path();
    TalvexProgram program(desktop);
    program.start();
    TALVEX *palette = program.palette();
    palette->showMinimized();
    QTRY_VERIFY(palette->isMinimized());
    program.raisePalette();
    QVERIFY(!palette->isMinimized());
    QVERIFY(palette->isVisible());
}

std::unique_ptr<QProcess> TestSingleInstance::launch(const QString &folder)
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), m_temp.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_perUser.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start(QStringLiteral(TALVEX_BINARY), {QStringLiteral("--data-dir"), folder});
    return process;
}

bool TestSingleInstance::answers(const QString &folder)
{
    QLocalSocket socket;
    socket.connectToServer(SingleInstance::keyFor(folder));
    return socket.waitForConnected(1000);
}

void TestSingleInstance::secondLaunchEndsAndTheFirstRuns()
{
    QTemporaryDir folder;
    const auto first = launch(folder.path());
    QVERIFY(first->waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(answers(folder.path()), 30000);

    const auto second = launch(folder.path());
    QVERIFY(second->waitForFinished(30000));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
    QCOMPARE(first->state(), QProcess::Running);

    // The first still ends as ever, and then a launch starts a palette again.
    ::kill(pid_t(first->processId()), SIGTERM);
    QVERIFY(first->waitForFinished(30000));
    QCOMPARE(first->exitCode(), 0);
    const auto third = launch(folder.path());
    QTRY_VERIFY_WITH_TIMEOUT(answers(folder.path()), 30000);
    QCOMPARE(third->state(), QProcess::Running);
    ::kill(pid_t(third->processId()), SIGTERM);
    QVERIFY(third->waitForFinished(30000));
}

void TestSingleInstance::killedCopyLeavesNoBlocker()
{
    QTemporaryDir folder;
    const auto first = launch(folder.path());
    QTRY_VERIFY_WITH_TIMEOUT(answers(folder.path()), 30000);
    ::kill(pid_t(first->processId()), SIGKILL);
    QVERIFY(first->waitForFinished(30000));
    QCOMPARE(first->exitStatus(), QProcess::CrashExit);
    QVERIFY(!answers(folder.path()));  // its socket and lock are left behind

    const auto next = launch(folder.path());
    QTRY_VERIFY_WITH_TIMEOUT(answers(folder.path()), 30000);
    QCOMPARE(next->state(), QProcess::Running);
    // In-process too: a later claim over the folder finds the new copy.
    SingleInstance later(folder.path());
    QVERIFY(!later.claim());
    ::kill(pid_t(next->processId()), SIGTERM);
    QVERIFY(next->waitForFinished(30000));
    QCOMPARE(next->exitCode(), 0);
}

QTEST_MAIN(TestSingleInstance)
#include "test_singleinstance.moc"
