/*
 * Tests the command line at two levels. The first two tests call ParseCommandLine directly and
 * check its exit code, its texts for the two output streams and the data folder it settles on. The
 * last starts the built program as a separate process and checks that the same results arrive as a
 * real exit code and real output, without a window. Throughout, 0 means help or version was
 * printed, 2 a command line that was refused, and 1 a data folder that could not be made.
 */
#include "app/commandline.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestCommandLine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parse_data();
    void parse();
    void dataFolderIsMadeAbsolute_data();
    void dataFolderIsMadeAbsolute();
    void programEndsWithoutAWindow_data();
    void programEndsWithoutAWindow();
};

namespace {
// Just the start of the usage text, enough to recognise it by; Version is compared as a start too.
const QString Usage = QStringLiteral("使い方: talvex [オプション]");
const QString Version = QStringLiteral("Talvex 1.00\n");

// Puts the program's name first, as in argv, since ParseCommandLine takes the full argument list.
QStringList program(const QStringList &arguments)
{
    return QStringList{QStringLiteral("talvex")} + arguments;
}
}  // namespace

void TestCommandLine::parse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");    // -1: the program runs
    QTest::addColumn<QString>("output");  // what stdout starts with
    QTest::addColumn<QString>("error");   // what stderr names (the usage follows)

    const QString none;
    QTest::newRow("nothing") << QStringList{} << -1 << none << none;
    QTest::newRow("--help") << QStringList{"--help"} << 0 << Usage << none;
    QTest::newRow("-h") << QStringList{"-h"} << 0 << Usage << none;
    QTest::newRow("--version") << QStringList{"--version"} << 0 << Version << none;
    QTest::newRow("-v") << QStringList{"-v"} << 0 << Version << none;
    // Help wins even after a valid option, so the folder given before it does not make the program
    // run.
    QTest::newRow("help before data folder") << QStringList{"--data-dir", "/tmp/x", "--help"} << 0 << Usage << none;
    QTest::newRow("unknown long option") << QStringList{"--bogus"} << 2 << none << "--bogus";
    QTest::newRow("unknown with a value") << QStringList{"--bogus=1"} << 2 << none << "--bogus=1";
    QTest::newRow("unknown short option") << QStringList{"-x"} << 2 << none << "-x";
    // A shortened option is not completed: --dat is refused, not read as --data-dir, and the
    // message names --dat rather than the valid option before it.
    QTest::newRow("unknown after a good one") << QStringList{"--data-dir", "/tmp/x", "--dat"} << 2 << none << "--dat";
    QTest::newRow("data folder without a value") << QStringList{"--data-dir"} << 2 << none << "--data-dir";
    // An empty value is refused just like a missing one.
    QTest::newRow("data folder empty") << QStringList{"--data-dir="} << 2 << none << "--data-dir";
    QTest::newRow("an argument") << QStringList{"talvex.dat"} << 2 << none << "talvex.dat";
    // What Qt's application object takes itself, and a session manager's restart.
    QTest::newRow("-platform") << QStringList{"-platform", "offscreen"} << -1 << none << none;
    QTest::newRow("--platform=") << QStringList{"--platform=offscreen"} << -1 << none << none;
    // The option takes ":1" along with it; standing alone, the value would be refused as
    // talvex.dat is above.
    QTest::newRow("-display") << QStringList{"-display", ":1"} << -1 << none << none;
    QTest::newRow("-session") << QStringList{"-session", "10d2f3a"} << -1 << none << none;
    QTest::newRow("-reverse") << QStringList{"-reverse"} << -1 << none << none;
    QTest::newRow("-platform without a value") << QStringList{"-platform"} << 2 << none << "-platform";
}

void TestCommandLine::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(QString, error);

    const CommandLine line = ParseCommandLine(program(arguments));
    // An exit code that is not set means the program goes on to run, which the table writes as -1.
    QCOMPARE(line.exitCode.value_or(-1), exitCode);
    if (output.isEmpty())
        QCOMPARE(line.output, QString());
    else
        QVERIFY2(line.output.startsWith(output), qPrintable(line.output));
    if (error.isEmpty()) {
        QCOMPARE(line.errors, QString());
    } else {
        QVERIFY2(line.errors.startsWith(u"talvex: "), qPrintable(line.errors));
        // The offending argument must be named in the first line, before the usage text, where it
        // could otherwise be matched by accident: the usage itself mentions --data-dir.
        QVERIFY2(line.errors.section(u'\n', 0, 0).contains(error), qPrintable(line.errors));
        QVERIFY2(line.errors.contains(Usage), qPrintable(line.errors));
    }
    // Rows that print the usage must also list each option with both its spellings or its value.
    if (output == Usage)
        for (const char *option : {"-h, --help", "-v, --version", "--data-dir <フォルダー>"})
            QVERIFY2(line.output.contains(QString::fromUtf8(option)), option);
}

void TestCommandLine::dataFolderIsMadeAbsolute_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("folder");
    const QString here = QDir::currentPath();
    // On Windows a path from the root is on the current drive ("Z:"); elsewhere this is empty.
    const QString drive = here.section(u'/', 0, 0);
    QTest::newRow("absolute") << "/tmp/talvex data" << drive + "/tmp/talvex data";
    // The slash at the end is dropped, so one folder has one spelling.
    QTest::newRow("trailing slash") << "/tmp/talvex/" << drive + "/tmp/talvex";
    QTest::newRow("relative") << "data" << here + "/data";
    // Resolved against the current folder: a/.. cancels out and leaves b.
    QTest::newRow("dot segments") << "./a/../b" << here + "/b";
    QTest::newRow("with =") << "=/tmp/eq" << drive + "/tmp/eq";
}

void TestCommandLine::dataFolderIsMadeAbsolute()
{
    QFETCH(QString, given);
    QFETCH(QString, folder);
    // A row starting with "=" becomes the single argument --data-dir=/tmp/eq; the others pass the
    // option and its value as two arguments.
    const QStringList arguments
        = given.startsWith(u'=') ? QStringList{"--data-dir" + given} : QStringList{"--data-dir", given};
    const CommandLine line = ParseCommandLine(program(arguments));
    QVERIFY(!line.exitCode);
    QCOMPARE(line.dataFolder, folder);
}

void TestCommandLine::programEndsWithoutAWindow_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("error");
    QTest::newRow("--help") << QStringList{"--help"} << 0 << Usage << QString();
    QTest::newRow("--version") << QStringList{"--version"} << 0 << Version << QString();
    QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << QString() << "--bogus";
    // Named as the system writes paths: on Windows with the drive and backslashes.
    const QString drive = QDir::currentPath().section(u'/', 0, 0);
    // Nobody can create a folder under /proc, so the option is well formed but the start fails:
    // code 1, with the path in the message.
    QTest::newRow("data folder that cannot be made") << QStringList{"--data-dir", "/proc/talvex-data"} << 1 << QString()
                                                     << QDir::toNativeSeparators(drive + "/proc/talvex-data");
}

// The built program, with no display to open a window on: a run that tried
// to would fail with another code.
void TestCommandLine::programEndsWithoutAWindow()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(QString, error);

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With both display variables gone and xcb forced below, opening a window has to fail. A
    // platform such as offscreen inherited from the test's surroundings would let one open
    // unnoticed.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    process.setProcessEnvironment(env);
    // A data folder of the test's own comes first, so that even a run that
    // went on past its options would never reach the files beside the
    // program; a folder the row names later wins.
    QTemporaryDir data;
    QVERIFY(data.isValid());
    process.start(QStringLiteral(TALVEX_BINARY), QStringList{"--data-dir", data.path()} + arguments);
    // Fails after 30 seconds, so a program that goes on running instead of ending is caught too.
    QVERIFY(process.waitForFinished(30000));
#ifdef Q_OS_WIN
    // The console's text: the ANSI code page, CR LF line ends.
    const auto text = [](const QByteArray &bytes) { return QString::fromLocal8Bit(bytes).replace("\r\n", "\n"); };
#else
    const auto text = [](const QByteArray &bytes) { return QString::fromUtf8(bytes); };
#endif
    const QString out = text(process.readAllStandardOutput());
    const QString err = text(process.readAllStandardError());
    // Checked before the exit code, which means nothing after a crash.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    // The message adds what the program wrote to stderr, since the number alone rarely tells why
    // it failed.
    QVERIFY2(process.exitCode() == exitCode, qPrintable(QString::number(process.exitCode()) + u' ' + err));
    if (output.isEmpty())
        QCOMPARE(out, QString());
    else
        QVERIFY2(out.startsWith(output), qPrintable(out));
    if (error.isEmpty())
        QCOMPARE(err, QString());
    else
        QVERIFY2(err.contains(error), qPrintable(err));
}

// No GUI application is needed here: the one program that could open a window runs in its own
// process.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_commandline.moc"
