/*
 * Checks which folder DataFolder picks for talvex.dat and talvex.db, and what happens to files
 * beside the program when the per-user folder is picked instead. A test prepares a program folder
 * (writable, read-only, installed or build tree), names it in a RecordingDesktopServices, calls
 * DataFolder, and checks the path, the copied bytes and the messages recorded. initTestCase()
 * first moves the per-user root to a place for tests, and cleanup() empties it after each test,
 * since files left there would count as the user's own in the next one.
 */
#include "core/datafolder.h"
#include "support/filebytes.h"
#include "support/readonlyfolder.h"
#include "support/recordingdesktopservices.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class TestDataFolder : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void pathRule_data();
    void pathRule();
    void writableProgramFolderHoldsTheFiles();
    void installedOrUnwritableFolderUsesThePerUserFolder_data();
    void installedOrUnwritableFolderUsesThePerUserFolder();
    void installedCopyIsKnownByItsMarker();
    void filesBesideTheProgramAreCarriedOver_data();
    void filesBesideTheProgramAreCarriedOver();
    void buildTreeCopyKeepsItsDataPerUser();
    void perUserFilesOfItsOwnAreKept();
    void failedCarryOverUsesTheFilesWhereTheyAre();
    void chosenFolderHoldsTheFiles();
    void cleanup();

private:
    // QStandardPaths puts the organization name and then the application name under the root; both
    // are set to talvex in initTestCase(), hence the doubled part.
    QString perUserFolder() const { return m_perUserRoot + QStringLiteral("/talvex/talvex"); }
    // A member, so that the folder lasts as long as the test object and serves all tests. On
    // Windows the root lies elsewhere and this folder stays unused.
    QTemporaryDir m_perUser;
    QString m_perUserRoot;  // where the per-user data folder must be made
};

namespace {
// The details of the fixture (made by iconv), and a log with a byte that is
// not code page 932: a copy must not decode and encode again.
QByteArray detailsBytes()
{
    return readBytes(QStringLiteral(FIXTURES "/../../details/fixtures/talvex.dat"));
}
const QByteArray LogBytes("26/10/01\t26/10/31\t\x8f\x9f\x81\x40\t\x80\xff\r\n", 23);

// A prefix an install rule filled: bin/ and the marker in share/ (on
// Windows, where the installer puts the program in a folder of its own, the
// marker beside the program).
void makeInstalledPrefix(const QString &prefix)
{
    // mkpath also succeeds when the folder exists, so callers may have made bin already.
    QDir().mkpath(prefix + QStringLiteral("/bin"));
#ifdef Q_OS_WIN
    QVERIFY(writeBytes(prefix + QStringLiteral("/bin/installed-copy"), "installed\n"));
#else
    QDir().mkpath(prefix + QStringLiteral("/share/talvex"));
    QVERIFY(writeBytes(prefix + QStringLiteral("/share/talvex/installed-copy"), "installed\n"));
#endif
}
}  // namespace

void TestDataFolder::cleanup()
{
    // Runs after every test and every row, also after a failed or skipped one. It removes the
    // organization's folder with everything in it, so the next test starts without a per-user
    // folder.
    QDir(m_perUserRoot + QStringLiteral("/talvex")).removeRecursively();
}

void TestDataFolder::initTestCase()
{
#ifdef Q_OS_WIN
    // Windows takes the folder from the shell, not from the environment: Qt's
    // test mode moves it to a folder of its own under the roaming AppData.
    QStandardPaths::setTestModeEnabled(true);
    m_perUserRoot = QDir::fromNativeSeparators(qEnvironmentVariable("APPDATA")) + QStringLiteral("/qttest");
#else
    // Has to be set before the first lookup, or DataFolder would work in the real data folder of
    // whoever runs the tests.
    qputenv("XDG_DATA_HOME", m_perUser.path().toLocal8Bit());
    m_perUserRoot = m_perUser.path();
#endif
    QCoreApplication::setOrganizationName(QStringLiteral("talvex"));
    QCoreApplication::setApplicationName(QStringLiteral("talvex"));
}

void TestDataFolder::pathRule_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("path");
    const QString sep = QDir::separator();
    // Written with slashes and then converted, so the rows hold for the separator of either
    // platform.
    const QString folder = QStringLiteral("/home/u/talvex").replace(u'/', sep);
    const QString path = folder + sep + "talvex.dat";
    QTest::newRow("plain folder") << folder << path;
    QTest::newRow("ends with a separator") << folder + sep << path;
    // On Windows this mixes separators, backslashes inside and a slash at the end; elsewhere it is
    // the same as the row before.
    QTest::newRow("ends with a slash") << folder + "/" << path;
    // The root is itself a separator, so adding another one would give a doubled one in front of
    // the name.
    QTest::newRow("the root") << sep << sep + "talvex.dat";
}

void TestDataFolder::pathRule()
{
    QFETCH(QString, folder);
    QFETCH(QString, path);
    QCOMPARE(DataFilePath(folder, QStringLiteral("talvex.dat")), path);
}

void TestDataFolder::writableProgramFolderHoldsTheFiles()
{
    QTemporaryDir program;
    RecordingDesktopServices desktop;
    // Writable and without a marker: the program folder is used, and its path comes back
    // unchanged.
    desktop.programFolder = program.path();
    QCOMPARE(DataFolder(desktop), program.path());
}

void TestDataFolder::installedOrUnwritableFolderUsesThePerUserFolder_data()
{
    QTest::addColumn<QString>("programFolder");
#ifdef Q_OS_WIN
    const QString programFiles = qEnvironmentVariable("ProgramFiles");
    QTest::newRow("installed under Program Files") << programFiles + QStringLiteral("\\Talvex");
    // Upper case and a slash in place of the backslash: the folder must be recognized whatever its
    // letter case or separator.
    QTest::newRow("Program Files, other case") << programFiles.toUpper() + QStringLiteral("/Talvex");
#else
    QTest::newRow("installed under /usr") << QStringLiteral("/usr/bin");
    QTest::newRow("installed under /usr/local") << QStringLiteral("/usr/local/bin");
#endif
    // The empty name tells the test to make a read-only folder itself, since that path is not
    // known before the row runs.
    QTest::newRow("read-only folder") << QString();
}

void TestDataFolder::installedOrUnwritableFolderUsesThePerUserFolder()
{
    QFETCH(QString, programFolder);
    QTemporaryDir readOnlyDir;
    // Declared outside the if so that the folder stays read-only during the lookup, and after
    // readOnlyDir so that it is destroyed before the temporary folder is removed.
    std::unique_ptr<ReadOnlyFolder> readOnly;
    if (programFolder.isEmpty()) {
        programFolder = readOnlyDir.path();
        readOnly = std::make_unique<ReadOnlyFolder>(programFolder);
        // A user with full rights may still write there, and then the row would prove nothing.
        if (!readOnly->isReadOnly())
            QSKIP("this file system cannot make a folder read-only");
    }
    RecordingDesktopServices desktop;
    desktop.programFolder = programFolder;
    const QString folder = DataFolder(desktop);
    QCOMPARE(QDir::fromNativeSeparators(folder), perUserFolder());
    // DataFolder has to create the per-user folder, not just name it.
    QVERIFY(QFileInfo(folder).isDir());
}

void TestDataFolder::installedCopyIsKnownByItsMarker()
{
    QTemporaryDir prefix;
    const QString bin = prefix.path() + QStringLiteral("/bin");
    QDir().mkpath(bin);
    RecordingDesktopServices desktop;
    desktop.programFolder = QDir::toNativeSeparators(bin);
    // Without the marker, a writable bin folder is a program folder of its own.
    QCOMPARE(DataFolder(desktop), desktop.programFolder);
    // The same folder gives another answer once the marker is there, so the first answer must not
    // be remembered.
    makeInstalledPrefix(prefix.path());
    QCOMPARE(QDir::fromNativeSeparators(DataFolder(desktop)), perUserFolder());
    // Nothing lay beside the program, so there is nothing to carry over and nothing to tell.
    QCOMPARE(desktop.count(QStringLiteral("ShowMessage")), 0);
}

void TestDataFolder::filesBesideTheProgramAreCarriedOver_data()
{
    QTest::addColumn<QString>("copy");  // installed, build tree, else a folder that cannot be written
    QTest::addColumn<QStringList>("beside");
    // Words that the message must contain, so that the user learns why the files moved.
    QTest::addColumn<QString>("reason");
    const QStringList both{"talvex.dat", "talvex.db"};
    QTest::newRow("read-only folder, both files") << "read-only" << both << "書き込めない";
    QTest::newRow("read-only folder, the log only") << "read-only" << QStringList{"talvex.db"} << "書き込めない";
    QTest::newRow("installed copy, both files") << "installed" << both << "インストール";
    QTest::newRow("installed copy, the details only") << "installed" << QStringList{"talvex.dat"} << "インストール";
    QTest::newRow("build tree, both files") << "build tree" << both << "ビルドしたフォルダー";
    QTest::newRow("build tree, the log only") << "build tree" << QStringList{"talvex.db"} << "ビルドしたフォルダー";
}

void TestDataFolder::filesBesideTheProgramAreCarriedOver()
{
    QFETCH(QString, copy);
    QFETCH(QStringList, beside);
    QFETCH(QString, reason);
    const bool installed = copy == u"installed";
    QTemporaryDir prefix;
    const QString bin = prefix.path() + QStringLiteral("/bin");
    QDir().mkpath(bin);
    if (installed)
        makeInstalledPrefix(prefix.path());
    if (copy == u"build tree")
        QVERIFY(writeBytes(bin + QStringLiteral("/talvex-build-tree"), "marker\n"));
    const QMap<QString, QByteArray> bytes{{"talvex.dat", detailsBytes()}, {"talvex.db", LogBytes}};
    // An empty fixture would let the byte comparisons below pass without showing anything.
    QVERIFY(!bytes["talvex.dat"].isEmpty());
    for (const QString &name : beside)
        QVERIFY(writeBytes(bin + u'/' + name, bytes[name]));
    std::unique_ptr<ReadOnlyFolder> readOnly;
    if (copy == u"read-only") {
        // Only after the files are written; made read-only earlier, the folder would refuse them.
        readOnly = std::make_unique<ReadOnlyFolder>(bin);
        if (!readOnly->isReadOnly())
            QSKIP("this file system cannot make a folder read-only");
    }
    RecordingDesktopServices desktop;
    desktop.programFolder = QDir::toNativeSeparators(bin);

    QCOMPARE(QDir::fromNativeSeparators(DataFolder(desktop)), perUserFolder());
    for (const QString &name : {QStringLiteral("talvex.dat"), QStringLiteral("talvex.db")}) {
        // Checks both directions: a file that lay beside the program arrives, and one that did not
        // is not made up.
        QCOMPARE(QFile::exists(perUserFolder() + u'/' + name), beside.contains(name));
        if (beside.contains(name)) {
            QCOMPARE(readBytes(perUserFolder() + u'/' + name), bytes[name]);
            // Carried over means copied: the originals stay where they were, with the same bytes.
            QCOMPARE(readBytes(bin + u'/' + name), bytes[name]);
#ifndef Q_OS_WIN  // Windows keeps a per-user folder the user's own by its access list, not by modes
            // Personal details: no one but the owner reads the copy.
            const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                | QFile::WriteOther | QFile::ExeOther;
            QCOMPARE(QFile::permissions(perUserFolder() + u'/' + name) & others, QFile::Permissions());
#endif
        }
    }
    // Hidden files are counted too, so a temporary file left by the copying would be noticed.
    QCOMPARE(QDir(perUserFolder()).entryList(QDir::Files | QDir::Hidden).size(), beside.size());
    QVERIFY(!QFile::exists(perUserFolder() + QStringLiteral("/talvex-build-tree")));
    auto messages = desktop.callsOf(QStringLiteral("ShowMessage"));
    // One message for the whole move, even when two files are copied.
    QCOMPARE(messages.size(), 1);
    const QString text = messages[0].text;
    QCOMPARE(messages[0].number, MessageStyle::Ok | MessageStyle::Information);
    // The message has to name each copied file, the reason and both folders, in the platform's own
    // spelling.
    for (const QString &part :
         beside + QStringList{reason, QDir::toNativeSeparators(bin), QDir::toNativeSeparators(perUserFolder())})
        QVERIFY2(text.contains(part), qPrintable(part + u'\n' + text));

    // Said once: later looks find the copies and say nothing.
    QCOMPARE(QDir::fromNativeSeparators(DataFolder(desktop)), perUserFolder());
    QCOMPARE(desktop.count(QStringLiteral("ShowMessage")), 1);
}

// The program the build made carries the marker, and so keeps its data per user.
void TestDataFolder::buildTreeCopyKeepsItsDataPerUser()
{
    // TALVEX_PROGRAM_FOLDER comes from the build, and the marker has to be there already for the
    // check below to mean anything.
    QVERIFY2(QFile::exists(QStringLiteral(TALVEX_PROGRAM_FOLDER "/talvex-build-tree")), TALVEX_PROGRAM_FOLDER);
    RecordingDesktopServices desktop;
    desktop.programFolder = QDir::toNativeSeparators(QStringLiteral(TALVEX_PROGRAM_FOLDER));
    QCOMPARE(QDir::fromNativeSeparators(DataFolder(desktop)), perUserFolder());
}

void TestDataFolder::perUserFilesOfItsOwnAreKept()
{
    QTemporaryDir prefix;
    makeInstalledPrefix(prefix.path());
    const QString bin = prefix.path() + QStringLiteral("/bin");
    QVERIFY(writeBytes(bin + QStringLiteral("/talvex.dat"), detailsBytes()));
    QDir().mkpath(perUserFolder());
    // Other bytes than the file beside the program, so an overwrite would show.
    const QByteArray own("newer details\r\n");
    QVERIFY(writeBytes(perUserFolder() + QStringLiteral("/talvex.dat"), own));
    RecordingDesktopServices desktop;
    desktop.programFolder = QDir::toNativeSeparators(bin);

    QCOMPARE(QDir::fromNativeSeparators(DataFolder(desktop)), perUserFolder());
    // A per-user file wins over the one beside the program; since nothing is copied, no message
    // appears either.
    QCOMPARE(readBytes(perUserFolder() + QStringLiteral("/talvex.dat")), own);
    QCOMPARE(desktop.count(QStringLiteral("ShowMessage")), 0);
}

void TestDataFolder::failedCarryOverUsesTheFilesWhereTheyAre()
{
    QTemporaryDir program;
    QVERIFY(writeBytes(program.path() + QStringLiteral("/talvex.dat"), detailsBytes()));
    QVERIFY(writeBytes(program.path() + QStringLiteral("/talvex.db"), LogBytes));
    ReadOnlyFolder readOnly(program.path());
    if (!readOnly.isReadOnly())
        QSKIP("this file system cannot make a folder read-only");
    // Made beforehand and then set read-only, so that the per-user folder exists but copying into
    // it fails.
    QDir().mkpath(perUserFolder());
    ReadOnlyFolder perUser(perUserFolder());
    QVERIFY(perUser.isReadOnly());
    RecordingDesktopServices desktop;
    desktop.programFolder = QDir::toNativeSeparators(program.path());

    // When copying fails, the old folder is used even though it cannot be written, because the
    // user's data is there; an empty per-user folder would look like lost data.
    QCOMPARE(DataFolder(desktop), desktop.programFolder);
    // No part of a copy may stay behind: a later look would take it for the user's own file.
    QVERIFY(QDir(perUserFolder()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    auto messages = desktop.callsOf(QStringLiteral("ShowMessage"));
    QCOMPARE(messages.size(), 1);
    // An exclamation this time, where a successful move shows an information message.
    QCOMPARE(messages[0].number, MessageStyle::Ok | MessageStyle::Exclamation);
    QVERIFY2(messages[0].text.contains(u"コピーできませんでした"), qPrintable(messages[0].text));
    QVERIFY2(messages[0].text.contains(desktop.programFolder), qPrintable(messages[0].text));
    // Told once a run, however often the folder is looked up.
    QCOMPARE(DataFolder(desktop), desktop.programFolder);
    QCOMPARE(desktop.count(QStringLiteral("ShowMessage")), 1);
}

void TestDataFolder::chosenFolderHoldsTheFiles()
{
    QTemporaryDir prefix, chosen;
    makeInstalledPrefix(prefix.path());
    QVERIFY(writeBytes(prefix.path() + QStringLiteral("/bin/talvex.dat"), detailsBytes()));
    RecordingDesktopServices desktop;
    desktop.programFolder = QDir::toNativeSeparators(prefix.path() + QStringLiteral("/bin"));
    // The choice is held outside the desktop object. It must win over the installed marker and
    // over the file beside the program.
    ChooseDataFolder(chosen.path());
    const QString folder = DataFolder(desktop);
    // Taken back before the first check, because a failing QCOMPARE leaves the function at once
    // and the choice would then reach later tests.
    ChooseDataFolder(QString());
    QCOMPARE(folder, chosen.path());
    // With a chosen folder the per-user one is not even created, and the file beside the program
    // is not carried over.
    QVERIFY(!QFile::exists(perUserFolder()));
    QCOMPARE(desktop.count(QStringLiteral("ShowMessage")), 0);
}

QTEST_GUILESS_MAIN(TestDataFolder)
#include "test_datafolder.moc"
