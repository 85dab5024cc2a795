#include "core/settingsfile.h"
#include "support/filebytes.h"

#include <QDir>
#include <QRect>
#include <QTemporaryDir>
#include <QTest>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

class TestSettingsFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void valuesAreKeptInTheDataFolderAsIni();
    void eachDataFolderKeepsItsOwn();
    void unchangedValueIsNotWritten();
    void missingFileGivesTheFallback();
    void placeThatIsNoRegularFileIsLeftAlone_data();
    void placeThatIsNoRegularFileIsLeftAlone();
    void failedWriteSaysSo();
};

namespace {
QString iniText(const QString &path)
{
    return QString::fromUtf8(readBytes(path)).remove(u'\r');
}
}  // namespace

void TestSettingsFile::valuesAreKeptInTheDataFolderAsIni()
{
    QTemporaryDir folder;
    SettingsFile settings(folder.path());
    QCOMPARE(settings.path(), QDir(folder.path()).filePath(QStringLiteral("talvex.ini")));
    QVERIFY(settings.setValue(QStringLiteral("log/width"), 800));
    QVERIFY(settings.setValue(QStringLiteral("log/name"), QStringLiteral("応募")));
    // The INI form any INI reader takes: a [group] and name=value lines.
    QCOMPARE(iniText(settings.path()), QStringLiteral("[log]\nname=応募\nwidth=800\n"));
    // A later run, with nothing of this one in memory, reads them back.
    QCOMPARE(SettingsFile(folder.path()).value(QStringLiteral("log/width")).toInt(), 800);
    QVERIFY(settings.remove(QStringLiteral("log/name")));
    QCOMPARE(iniText(settings.path()), QStringLiteral("[log]\nwidth=800\n"));
    const QRect place(10, 20, 640, 480);
    QVERIFY(settings.setValue(QStringLiteral("chart/place"), place));
    QCOMPARE(SettingsFile(folder.path()).value(QStringLiteral("chart/place")).toRect(), place);
}

void TestSettingsFile::eachDataFolderKeepsItsOwn()
{
    QTemporaryDir one, two;
    QVERIFY(SettingsFile(one.path()).setValue(QStringLiteral("log/width"), 700));
    QVERIFY(SettingsFile(two.path()).setValue(QStringLiteral("log/width"), 900));
    QCOMPARE(SettingsFile(one.path()).value(QStringLiteral("log/width")).toInt(), 700);
    QCOMPARE(SettingsFile(two.path()).value(QStringLiteral("log/width")).toInt(), 900);
}

void TestSettingsFile::unchangedValueIsNotWritten()
{
    QTemporaryDir folder;
    SettingsFile settings(folder.path());
    QVERIFY(settings.setValue(QStringLiteral("log/width"), 800));
    // A rewrite would drop this comment, which QSettings never writes back.
    const QByteArray marked = readBytes(settings.path()) + "; kept\n";
    QVERIFY(writeBytes(settings.path(), marked));
    QVERIFY(settings.setValue(QStringLiteral("log/width"), 800));
    QVERIFY(settings.setValue(QStringLiteral("log/width"), QStringLiteral("800")));
    QVERIFY(settings.remove(QStringLiteral("log/height")));
    QCOMPARE(readBytes(settings.path()), marked);
    QVERIFY(settings.setValue(QStringLiteral("log/width"), 801));
    QVERIFY(!readBytes(settings.path()).contains("; kept"));
}

void TestSettingsFile::missingFileGivesTheFallback()
{
    QTemporaryDir folder;
    SettingsFile settings(folder.path());
    QCOMPARE(settings.value(QStringLiteral("log/width"), 517).toInt(), 517);
    QVERIFY(!QFileInfo::exists(settings.path()));
}

void TestSettingsFile::placeThatIsNoRegularFileIsLeftAlone_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("folder") << "folder";
#ifndef Q_OS_WIN
    QTest::newRow("named pipe") << "fifo";  // reading it would block for ever
#endif
    QTest::newRow("file too large to be ours") << "large";
}

void TestSettingsFile::placeThatIsNoRegularFileIsLeftAlone()
{
    QFETCH(QString, kind);
    QTemporaryDir folder;
    SettingsFile settings(folder.path());
    if (kind == u"folder")
        QVERIFY(QDir().mkdir(settings.path()));
#ifndef Q_OS_WIN
    if (kind == u"fifo")
        QCOMPARE(mkfifo(QFile::encodeName(settings.path()).constData(), 0600), 0);
#endif
    const QByteArray large = "[log]\nwidth=5\n" + QByteArray(2 << 20, ' ') + '\n';
    if (kind == u"large")
        QVERIFY(writeBytes(settings.path(), large));
    QCOMPARE(settings.value(QStringLiteral("log/width"), 517).toInt(), 517);
    QVERIFY(!settings.setValue(QStringLiteral("log/width"), 800));
    QVERIFY(!settings.remove(QStringLiteral("log/width")));
    const QFileInfo after(settings.path());
    QCOMPARE(after.isDir(), kind == u"folder");
    if (kind == u"large")
        QCOMPARE(readBytes(settings.path()), large);
}

void TestSettingsFile::failedWriteSaysSo()
{
    QTemporaryDir folder;
    // A data folder whose path runs through a regular file cannot be made,
    // whoever runs the test.
    const QString file = folder.filePath(QStringLiteral("plain"));
    QVERIFY(writeBytes(file, "x"));
    SettingsFile settings(file + QStringLiteral("/data"));
    QVERIFY(!settings.setValue(QStringLiteral("log/width"), 800));
    QVERIFY(settings.writeFailedMessage().contains(QDir::toNativeSeparators(settings.path())));
    QVERIFY(settings.writeFailedMessage().contains(u"保存できません"));
    QCOMPARE(readBytes(file), QByteArray("x"));
}

QTEST_GUILESS_MAIN(TestSettingsFile)
#include "test_settingsfile.moc"
