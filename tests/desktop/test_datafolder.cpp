#include "desktop/datafolder.h"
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

private:
    QTemporaryDir m_perUser;
};

void TestDataFolder::initTestCase()
{
    qputenv("XDG_DATA_HOME", m_perUser.path().toLocal8Bit());
    QCoreApplication::setOrganizationName(QStringLiteral("talvex"));
    QCoreApplication::setApplicationName(QStringLiteral("talvex"));
}

void TestDataFolder::pathRule_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("path");
    const QString sep = QDir::separator();
    QTest::newRow("plain folder") << QStringLiteral("/home/u/talvex") << "/home/u/talvex" + sep + "talvex.dat";
    QTest::newRow("ends with a separator") << "/home/u/talvex" + sep << "/home/u/talvex" + sep + "talvex.dat";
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
    desktop.programFolder = program.path();
    QCOMPARE(DataFolder(desktop), program.path());
}

void TestDataFolder::installedOrUnwritableFolderUsesThePerUserFolder_data()
{
    QTest::addColumn<QString>("programFolder");
    QTest::newRow("installed under /usr") << QStringLiteral("/usr/bin");
    QTest::newRow("installed under /usr/local") << QStringLiteral("/usr/local/bin");
    QTest::newRow("read-only folder") << QString();
}

void TestDataFolder::installedOrUnwritableFolderUsesThePerUserFolder()
{
    QFETCH(QString, programFolder);
    QTemporaryDir readOnlyDir;
    std::unique_ptr<ReadOnlyFolder> readOnly;
    if (programFolder.isEmpty()) {
        programFolder = readOnlyDir.path();
        readOnly = std::make_unique<ReadOnlyFolder>(programFolder);
        if (!readOnly->isReadOnly())
            QSKIP("this file system cannot make a folder read-only");
    }
    RecordingDesktopServices desktop;
    desktop.programFolder = programFolder;
    const QString folder = DataFolder(desktop);
    QCOMPARE(QDir::fromNativeSeparators(folder), m_perUser.path() + QStringLiteral("/talvex/talvex"));
    QVERIFY(QFileInfo(folder).isDir());
}

QTEST_GUILESS_MAIN(TestDataFolder)
#include "test_datafolder.moc"
