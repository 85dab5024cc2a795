#include "app/singleinstance.h"
#include "app/talvex.h"
#include "app/talvexprogram.h"
#include "desktop/fonts.h"
#include "support/filebytes.h"
#include "support/recordingdesktopservices.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// One palette per data folder: a later launch brings the running palette to
// the front and ends, whatever path or environment it reaches the folder
// through; a copy that died leaves nothing that blocks a start, and nothing
// another user owns can stop one.
class TestSingleInstance : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();

    void laterClaimAsksTheFirstToRaise();
    void longTemporaryPathStillHandsOver();
    void otherFolderIsAnotherPalette();
    void nextClaimSucceedsOnceTheFirstEnds();
    void lockFileIsTheOwnersAlone();
    void raiseRestoresAMinimisedPalette();

    void secondLaunchEndsAndTheFirstRuns_data();
    void secondLaunchEndsAndTheFirstRuns();
    void bindMountedFolderMeetsTheSameLock();
    void killedCopyLeavesNoBlocker();
    void signalAsSoonAsTheClaimShowsEndsTheCopyCleanly();
    void leftoversGoOnlyWithTheLock();
    void carryOverIsTheHoldersAlone();
    void anotherUsersThingsNeverStopAStart_data();
    void anotherUsersThingsNeverStopAStart();

private:
    // Starts the real program over folder with the test's environment,
    // changed by changes ("NAME=value", or "NAME" to unset it); with
    // wrapper, through that command line.
    std::unique_ptr<QProcess> launch(const QString &folder, const QStringList &changes = {},
                                     const QStringList &wrapper = {});
    // Whether a copy of the user's holds folder's lock, asked of the system.
    static bool held(const QString &folder);
    // Whether a palette answers on the hand-over socket in runtime.
    static bool answers(const QString &runtime, const QString &folder);
    static void end(QProcess &process);

    QTemporaryDir m_temp;
    QTemporaryDir m_perUser;
    QTemporaryDir m_runtime;
};

namespace {

// How long a wait for another process may take before the test fails: long
// enough for a machine that runs many tests at once.
constexpr int EventTimeout = 30000;

QString lockPath(const QString &folder)
{
    return folder + QStringLiteral("/.talvex.lock");
}

// A line a helper writes on its standard output, or "(no line)" if it
// ended or went silent without one.
QByteArray lineFrom(QProcess &process)
{
    if (!QTest::qWaitFor([&] { return process.canReadLine() || process.state() == QProcess::NotRunning; },
                         EventTimeout))
        return QByteArrayLiteral("(no line)");
    return process.canReadLine() ? process.readLine().trimmed() : QByteArrayLiteral("(no line)");
}

bool runsAsRoot()
{
    return ::geteuid() == 0;
}

}  // namespace

void TestSingleInstance::initTestCase()
{
    Fonts::installSubstitutes();
    // Whatever a copy keeps outside its data folder goes in folders of the
    // test's own, so that no copy of the user's is ever reached.
    qputenv("TMPDIR", m_temp.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", m_perUser.path().toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
    QCOMPARE(QDir::tempPath(), QDir(m_temp.path()).canonicalPath());
}

void TestSingleInstance::laterClaimAsksTheFirstToRaise()
{
    QTemporaryDir folder;
    SingleInstance first(folder.path());
    QVERIFY(first.claim());
    QVERIFY(first.holdsFolder());
    QSignalSpy raised(&first, &SingleInstance::raiseRequested);

    // The same folder written another way, or reached through a link, is
    // the same folder.
    QTemporaryDir links;
    const QString link = links.filePath(QStringLiteral("link"));
    QVERIFY(QFile::link(folder.path(), link));
    const QStringList paths{folder.path(), folder.path() + QStringLiteral("/./"), link};
    for (const QString &path : paths) {
        SingleInstance later(path);
        QVERIFY2(!later.claim(), qPrintable(path));
        QVERIFY(!later.holdsFolder());
    }
    QTRY_COMPARE_WITH_TIMEOUT(raised.count(), int(paths.size()), EventTimeout);
}

void TestSingleInstance::longTemporaryPathStillHandsOver()
{
    // No runtime folder, and a temporary folder too deep for a socket's path.
    QTemporaryDir deep;
    const QString temp = deep.filePath(QString(120, u'd'));
    QVERIFY(QDir().mkpath(temp));
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(temp));
    const auto restore = qScopeGuard([&] {
        qputenv("XDG_RUNTIME_DIR", runtime);
        qputenv("TMPDIR", m_temp.path().toLocal8Bit());
    });
    QTemporaryDir folder;
    SingleInstance first(folder.path());
    QVERIFY(first.claim());
    QSignalSpy raised(&first, &SingleInstance::raiseRequested);
    SingleInstance later(folder.path());
    QVERIFY(!later.claim());
    QTRY_COMPARE_WITH_TIMEOUT(raised.count(), 1, EventTimeout);
}

void TestSingleInstance::otherFolderIsAnotherPalette()
{
    QTemporaryDir one;
    QTemporaryDir other;
    SingleInstance first(one.path());
    QVERIFY(first.claim());
    SingleInstance second(other.path());
    QVERIFY(second.claim());
    QVERIFY(second.holdsFolder());
}

void TestSingleInstance::nextClaimSucceedsOnceTheFirstEnds()
{
    QTemporaryDir folder;
    auto first = std::make_unique<SingleInstance>(folder.path());
    QVERIFY(first->claim());
    QVERIFY(held(folder.path()));
    first.reset();
    QVERIFY(!held(folder.path()));
    SingleInstance next(folder.path());
    QVERIFY(next.claim());
    QVERIFY(next.holdsFolder());
}

void TestSingleInstance::lockFileIsTheOwnersAlone()
{
    QTemporaryDir folder;
    // Also when an older one was readable by others.
    QFile old(lockPath(folder.path()));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.close();
    QVERIFY(::chmod(QFile::encodeName(old.fileName()).constData(), 0644) == 0);
    SingleInstance first(folder.path());
    QVERIFY(first.claim());
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(old.fileName()).constData(), &st), 0);
    QCOMPARE(st.st_mode & 07777, mode_t(0600));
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
    QTRY_VERIFY_WITH_TIMEOUT(palette->isMinimized(), EventTimeout);
    program.raisePalette();
    QVERIFY(!palette->isMinimized());
    QVERIFY(palette->isVisible());
}

std::unique_ptr<QProcess> TestSingleInstance::launch(const QString &folder, const QStringList &changes,
                                                     const QStringList &wrapper)
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const QString &change : changes) {
        const qsizetype equals = change.indexOf(u'=');
        if (equals < 0)
            environment.remove(change);
        else
            environment.insert(change.left(equals), change.mid(equals + 1));
    }
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    QStringList command = wrapper;
    command << QStringLiteral(TALVEX_BINARY) << QStringLiteral("--data-dir") << folder;
    process->start(command.takeFirst(), command);
    return process;
}

bool TestSingleInstance::held(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(lockPath(folder)).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    // Another user's lock is not the palette's.
    const bool taken = ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && ::flock(fd, LOCK_EX | LOCK_NB) != 0
        && errno == EWOULDBLOCK;
    ::close(fd);
    return taken;
}

bool TestSingleInstance::answers(const QString &runtime, const QString &folder)
{
    const QByteArray path
        = QFile::encodeName(runtime + u'/' + SingleInstance::keyFor(folder) + QStringLiteral(".socket"));
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    qstrncpy(address.sun_path, path.constData(), sizeof address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

void TestSingleInstance::end(QProcess &process)
{
    ::kill(pid_t(process.processId()), SIGTERM);
    QVERIFY(process.waitForFinished(EventTimeout));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
}

void TestSingleInstance::secondLaunchEndsAndTheFirstRuns_data()
{
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<bool>("throughLink");
    QTest::newRow("the same environment") << QStringList{} << false;
    QTest::newRow("another temporary folder") << QStringList{u"TMPDIR=" + m_perUser.path()} << false;
    QTest::newRow("another home") << QStringList{u"HOME=" + m_perUser.path()} << false;
    QTest::newRow("another runtime folder") << QStringList{u"XDG_RUNTIME_DIR=" + m_perUser.path()} << false;
    QTest::newRow("no runtime folder") << QStringList{u"XDG_RUNTIME_DIR"_qs} << false;
    QTest::newRow("the folder through a link") << QStringList{} << true;
}

void TestSingleInstance::secondLaunchEndsAndTheFirstRuns()
{
    QFETCH(QStringList, changes);
    QFETCH(bool, throughLink);
    QTemporaryDir folder;
    QTemporaryDir links;
    const QString link = links.filePath(QStringLiteral("data"));
    QVERIFY(QFile::link(folder.path(), link));

    const auto first = launch(folder.path());
    QVERIFY(first->waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(held(folder.path()) && answers(m_runtime.path(), folder.path()), EventTimeout);

    const auto second = launch(throughLink ? link : folder.path(), changes);
    QVERIFY(second->waitForFinished(EventTimeout));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
    QCOMPARE(first->state(), QProcess::Running);

    // The first still ends as ever, and then a launch starts a palette again.
    end(*first);
    QVERIFY(!held(folder.path()));
    const auto third = launch(folder.path(), changes);
    QTRY_VERIFY_WITH_TIMEOUT(held(folder.path()), EventTimeout);
    QCOMPARE(third->state(), QProcess::Running);
    end(*third);
}

void TestSingleInstance::bindMountedFolderMeetsTheSameLock()
{
    if (QProcess::execute(QStringLiteral("unshare"), {u"-m"_qs, u"--propagation"_qs, u"private"_qs, u"true"_qs}) != 0)
        QSKIP("no private mount namespace here (unshare -m needs root or user namespaces)");
    QTemporaryDir folder;
    QTemporaryDir mountPoint;
    const auto first = launch(folder.path());
    QTRY_VERIFY_WITH_TIMEOUT(held(folder.path()), EventTimeout);

    // The second sees the folder only under another path, on a mount of its own.
    const QStringList bind{u"unshare"_qs,
                           u"-m"_qs,
                           u"--propagation"_qs,
                           u"private"_qs,
                           u"sh"_qs,
                           u"-c"_qs,
                           u"mount --bind \"$0\" \"$1\" && shift && exec \"$@\""_qs,
                           folder.path(),
                           mountPoint.path()};
    const auto second = launch(mountPoint.path(), {}, bind);
    QVERIFY(second->waitForFinished(EventTimeout));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
    QCOMPARE(first->state(), QProcess::Running);
    end(*first);
}

void TestSingleInstance::killedCopyLeavesNoBlocker()
{
    QTemporaryDir folder;
    const auto first = launch(folder.path());
    QTRY_VERIFY_WITH_TIMEOUT(held(folder.path()), EventTimeout);
    ::kill(pid_t(first->processId()), SIGKILL);
    QVERIFY(first->waitForFinished(EventTimeout));
    QCOMPARE(first->exitStatus(), QProcess::CrashExit);
    QVERIFY(QFile::exists(lockPath(folder.path())));  // its lock file is left behind

    const auto next = launch(folder.path());
    QTRY_VERIFY_WITH_TIMEOUT(held(folder.path()) && answers(m_runtime.path(), folder.path()), EventTimeout);
    QCOMPARE(next->state(), QProcess::Running);
    // In-process too: a later claim over the folder finds the new copy.
    SingleInstance later(folder.path());
    QVERIFY(!later.claim());
    end(*next);
}

void TestSingleInstance::signalAsSoonAsTheClaimShowsEndsTheCopyCleanly()
{
    // Many leftovers to sweep hold the start between the claim and the
    // palette: a kill that comes then still ends the copy as its close does.
    QTemporaryDir folder;
    const QString digits = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"_qs;
    constexpr int Leftovers = 3000;
    for (int i = 0; i < Leftovers; ++i) {
        QString name = u".talvex.db."_qs;
        for (int n = i, place = 0; place < 6; ++place, n /= int(digits.size()))
            name += digits.at(n % digits.size());
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const auto first = launch(folder.path());
    QVERIFY(first->waitForStarted());
    QVERIFY(
        QTest::qWaitFor([&] { return held(folder.path()) || first->state() == QProcess::NotRunning; }, EventTimeout));
    end(*first);
    QVERIFY(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).filter(u".talvex.db."_qs).isEmpty());
}

void TestSingleInstance::leftoversGoOnlyWithTheLock()
{
    QTemporaryDir folder;
    const auto make = [&](const char *name) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        return file.open(QIODevice::WriteOnly) && file.write("97/09/25\tentry\r\n") > 0;
    };
    // What a save killed in the middle leaves, and a file that is not that.
    QVERIFY(make(".talvex.db.q3ZxT1"));
    QVERIFY(make(".talvex.dat.Ab9kLm"));
    QVERIFY(make("talvex.db.q3ZxT1"));
    const auto first = launch(folder.path());
    QTRY_VERIFY_WITH_TIMEOUT(held(folder.path()), EventTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(folder.filePath(u".talvex.db.q3ZxT1"_qs)), EventTimeout);
    QVERIFY(!QFile::exists(folder.filePath(u".talvex.dat.Ab9kLm"_qs)));
    QVERIFY(QFile::exists(folder.filePath(u"talvex.db.q3ZxT1"_qs)));

    // A start that hands over never touches the holder's temporaries: they
    // may be a save under way.
    QVERIFY(make(".talvex.db.Wr1t1n"));
    const auto second = launch(folder.path());
    QVERIFY(second->waitForFinished(EventTimeout));
    QCOMPARE(second->exitCode(), 0);
    QVERIFY(QFile::exists(folder.filePath(u".talvex.db.Wr1t1n"_qs)));
    end(*first);
}

// The files beside a build tree's copy are carried over into the per-user
// folder by the copy that holds that folder's lock, never by a start that
// finds it held and hands over.
void TestSingleInstance::carryOverIsTheHoldersAlone()
{
    QTemporaryDir programFolder;
    const QString program = programFolder.filePath(u"talvex"_qs);
    QVERIFY(QFile::copy(QStringLiteral(TALVEX_BINARY), program));
    QVERIFY(writeBytes(programFolder.filePath(u"talvex-build-tree"_qs), ""));
    const QByteArray details("\x89\xd4\x8e\x71\r\n");  // 花子, as iconv gives it in code page 932
    QVERIFY(writeBytes(programFolder.filePath(u"talvex.dat"_qs), details));
    QTemporaryDir dataHome;
    const QString perUser = dataHome.filePath(u"talvex/talvex"_qs);
    QVERIFY(QDir().mkpath(perUser));

    // A holder that gives no address: a start meeting it ends at once.
    const int fd = ::open(QFile::encodeName(lockPath(perUser)).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    QVERIFY(fd >= 0);
    auto closing = qScopeGuard([fd] { ::close(fd); });
    QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), 0);
    const QByteArray holder = QByteArray::number(QCoreApplication::applicationPid()) + "\n\n";
    QCOMPARE(::write(fd, holder.constData(), size_t(holder.size())), ssize_t(holder.size()));

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs);
    environment.insert(u"XDG_DATA_HOME"_qs, dataHome.path());
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, {});
    QVERIFY(process.waitForFinished(EventTimeout));
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(QDir(perUser).entryList(QDir::Files), QStringList());

    // Once the folder is free, the start that takes it carries the files over.
    closing.dismiss();
    ::close(fd);
    process.start(program, {});
    QTRY_VERIFY_WITH_TIMEOUT(held(perUser), EventTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(readBytes(perUser + u"/talvex.dat"_qs), details, EventTimeout);
    QCOMPARE(readBytes(programFolder.filePath(u"talvex.dat"_qs)), details);
    // The copy tells of the carry-over in a message box, which a signal
    // does not close: ended the hard way.
    process.kill();
    QVERIFY(process.waitForFinished(EventTimeout));
}

void TestSingleInstance::anotherUsersThingsNeverStopAStart_data()
{
    QTest::addColumn<QString>("thing");
    QTest::addColumn<bool>("guarded");  // whether one palette per folder still holds
    QTest::newRow("a socket in a runtime folder of nobody's") << u"runtime socket"_qs << true;
    QTest::newRow("the fallback runtime folder taken, with a socket") << u"fallback socket"_qs << true;
    QTest::newRow("a lock file held in a folder open to all") << u"lock"_qs << true;
    QTest::newRow("a lock file held in a sticky folder") << u"sticky lock"_qs << false;
}

void TestSingleInstance::anotherUsersThingsNeverStopAStart()
{
    QFETCH(QString, thing);
    QFETCH(bool, guarded);
    if (!runsAsRoot())
        QSKIP("needs root, to act as the user nobody");
    // A tree nobody can enter: runtime and temporary folders, data folder.
    // (Short, for the sockets' paths, and where nobody can reach it.)
    QTemporaryDir base(u"/tmp/talvex-XXXXXX"_qs);
    QVERIFY(::chmod(QFile::encodeName(base.path()).constData(), 0755) == 0);
    const QString runtime = base.filePath(u"runtime"_qs);
    const QString temp = base.filePath(u"tmp"_qs);
    const QString folder = base.filePath(u"data"_qs);
    QVERIFY(QDir().mkpath(runtime) && QDir().mkpath(temp) && QDir().mkpath(folder));
    QVERIFY(::chmod(QFile::encodeName(temp).constData(), 01777) == 0);
    QVERIFY(::chmod(QFile::encodeName(runtime).constData(), 0700) == 0);
    QStringList environment{u"TMPDIR="_qs + temp, u"XDG_RUNTIME_DIR="_qs + runtime};

    QString kind = u"socket"_qs;
    QString path;
    const QString socketName = SingleInstance::keyFor(folder) + u".socket"_qs;
    if (thing == u"runtime socket") {
        QVERIFY(::chown(QFile::encodeName(runtime).constData(), 65534, 65534) == 0);
        path = runtime + u'/' + socketName;
    } else if (thing == u"fallback socket") {
        environment = QStringList{u"TMPDIR="_qs + temp, u"XDG_RUNTIME_DIR"_qs};
        const QString taken = temp + u"/talvex-runtime-0"_qs;
        QVERIFY(QDir().mkpath(taken));
        QVERIFY(::chown(QFile::encodeName(taken).constData(), 65534, 65534) == 0);
        path = taken + u'/' + socketName;
    } else {
        kind = u"lock"_qs;
        path = lockPath(folder);
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), thing == u"sticky lock" ? 01777 : 0777) == 0);
    }
    QProcess squatter;
    squatter.start(u"setpriv"_qs,
                   {u"--reuid=nobody"_qs, u"--regid=nogroup"_qs, u"--clear-groups"_qs, u"/usr/bin/python3"_qs,
                    QStringLiteral(TALVEX_SOURCE "/foreign_holder.py"), kind, path});
    QCOMPARE(lineFrom(squatter), QByteArray("ready"));

    const auto first = launch(folder, environment);
    if (guarded) {
        QTRY_VERIFY_WITH_TIMEOUT(held(folder), EventTimeout);
        // The later start reaches the first copy, never the squatter.
        const auto second = launch(folder, environment);
        QVERIFY(second->waitForFinished(EventTimeout));
        QCOMPARE(second->exitCode(), 0);
    } else {
        // Nobody's file cannot be replaced there: the palette starts all the same.
        QTRY_VERIFY_WITH_TIMEOUT(answers(runtime, folder), EventTimeout);
    }
    QCOMPARE(first->state(), QProcess::Running);
    squatter.write("\n");
    if (kind == u"socket")
        QCOMPARE(lineFrom(squatter), QByteArray("none"));
    QVERIFY(squatter.state() == QProcess::NotRunning || squatter.waitForFinished(EventTimeout));
    end(*first);
}

QTEST_MAIN(TestSingleInstance)
#include "test_singleinstance.moc"
