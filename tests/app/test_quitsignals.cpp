#include "app/talvexmain.h"
#include "support/filebytes.h"
#include "support/programdriving.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>

// The real program, in a process of its own with a private folder, ended by
// the signals a logout, a shutdown, kill or Ctrl+C send: it ends as its own
// close does, with everything saved.
//
// The child is this test program run with TALVEX_DRIVE_CHILD set: the real
// start-up, then the windows are driven as a user would, then it says
// "ready" and waits for the signal.

namespace {

constexpr char DriveChild[] = "TALVEX_DRIVE_CHILD";

// An entry added through the log window and its editor, and a telephone
// number typed into the details dialog, which stays open without Set.
void driveTheWindows(QWidget *palette)
{
    addEntryThroughTheEditor(palette, QStringLiteral("signal entry"));
    typeTelephoneWithoutSet(palette);

    fputs("ready\n", stdout);
    fflush(stdout);
    // The menu's own exit, for comparison, with the same windows open.
    if (qgetenv(DriveChild) == "menu")
        QTimer::singleShot(0, palette,
                           [palette] { palette->findChild<QAction *>(QStringLiteral("allQuit"))->trigger(); });
}

}  // namespace

class TestQuitSignals : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void signalEndsTheProgramWithEverythingSaved_data();
    void signalEndsTheProgramWithEverythingSaved();
};

void TestQuitSignals::signalEndsTheProgramWithEverythingSaved_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
    QTest::newRow("the menu's 終了(&Q), no signal") << 0;
}

void TestQuitSignals::signalEndsTheProgramWithEverythingSaved()
{
    QFETCH(int, signalNumber);
    QTemporaryDir folder;
    QTemporaryDir perUser;
    const QString program = folder.filePath(QStringLiteral("talvex"));
    QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), program));

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(DriveChild),
                       signalNumber ? QStringLiteral("signal") : QStringLiteral("menu"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), perUser.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, {});
    QVERIFY(process.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(process.canReadLine() || process.state() != QProcess::Running, 30000);
    QCOMPARE(process.readLine(), QByteArray("ready\n"));

    if (signalNumber)
        QCOMPARE(::kill(pid_t(process.processId()), signalNumber), 0);
    // waitForFinished is false for a process that has already ended.
    QVERIFY(process.state() == QProcess::NotRunning || process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);

    // －－ is 81 7C 81 7C in code page 932.
    QCOMPARE(readBytes(folder.filePath(QStringLiteral("talvex.db"))),
             QByteArray("97/09/25\t--/--/--\t\x81\x7c\x81\x7c\tsignal entry\r\n"));
    // Typed, not Set: only the exit's save writes it.
    const QList<QByteArray> details = readBytes(folder.filePath(QStringLiteral("talvex.dat"))).split('\n');
    QCOMPARE(details.value(9), QByteArray("03-1234-5678\r"));
}

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet(DriveChild))
        return TalvexMain(argc, argv, driveTheWindows);
    QCoreApplication app(argc, argv);
    TestQuitSignals test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_quitsignals.moc"
