/*
 * Checks which files a sweep of leftover temporary files takes from a folder, by name and by kind.
 * A table of names drives one test, which puts a file of that name in a fresh folder and compares
 * the name predicate, the list the sweep returns and what is left on disk. A second test keeps the
 * names right and varies what stands behind them: a link, a folder, another user's file. All
 * content comes from one helper, so a file's bytes never decide the outcome.
 */
#include "core/leftovers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

// The sweep at start removes what a killed save left, and nothing else:
// only the program's own temporary names, only regular files of the user's.
class TestLeftovers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void onlyOwnTemporaryNamesGo_data();
    void onlyOwnTemporaryNamesGo();
    void onlyRegularFilesOfTheUsersGo();
};

namespace {

// Succeeds only if bytes were written, so a false result stops the test before the sweep is judged
// on a file that was never there.
bool make(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("97/09/25\t--/--/--\tentry\r\n") > 0;
}

}  // namespace

void TestLeftovers::onlyOwnTemporaryNamesGo_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("swept");
    // A save's new file is "." + the file's name + "." + six letters or digits.
    QTest::newRow("log's new file") << u".talvex.db.q3ZxT1"_qs << true;
    QTest::newRow("details' new file") << u".talvex.dat.AAAAAA"_qs << true;
    QTest::newRow("lock's new file") << u".talvex.lock.a1b2c3"_qs << true;
    QTest::newRow("settings' new file") << u".talvex.ini.Zz09Aa"_qs << true;
    QTest::newRow("folder probe") << u".talvex-probe-Xy12Zw"_qs << true;
    QTest::newRow("the log") << u"talvex.db"_qs << false;
    QTest::newRow("the details") << u"talvex.dat"_qs << false;
    QTest::newRow("the lock") << u".talvex.lock"_qs << false;
    QTest::newRow("the settings") << u"talvex.ini"_qs << false;
    // With the next two rows this bounds the ending: five and seven characters fail on length,
    // while "q3-xT1" has six and fails on the dash alone.
    QTest::newRow("five characters") << u".talvex.db.q3ZxT"_qs << false;
    QTest::newRow("seven characters") << u".talvex.db.q3ZxT12"_qs << false;
    QTest::newRow("a dash among them") << u".talvex.db.q3-xT1"_qs << false;
    QTest::newRow("not hidden") << u"talvex.db.q3ZxT1"_qs << false;
    QTest::newRow("a set-aside copy") << u"talvex.db.unreadable-20261220-101010"_qs << false;
    QTest::newRow("another program's") << u".other.db.q3ZxT1"_qs << false;
    // Copies the user made by hand, of six letters after the name as a
    // temporary name has.
    QTest::newRow("the user's settings backup") << u"talvex.ini.backup"_qs << false;
    QTest::newRow("the user's log backup") << u"talvex.db.backup"_qs << false;
    QTest::newRow("the user's details copy") << u"talvex.dat.241231"_qs << false;
    // The swept settings row's name without its leading dot: the dot alone tells the two apart.
    QTest::newRow("the user's settings copy") << u"talvex.ini.Zz09Aa"_qs << false;
    QTest::newRow("an exported list's") << u".entries.csv.q3ZxT1"_qs << false;
}

void TestLeftovers::onlyOwnTemporaryNamesGo()
{
    QFETCH(QString, name);
    QFETCH(bool, swept);
    QTemporaryDir folder;
    const QString path = folder.filePath(name);
    QVERIFY(make(path));
    // The log always lies beside the name under test, so each row also shows that the sweep passes
    // it by. In the row "the log" both are one file.
    QVERIFY(make(folder.filePath(u"talvex.db"_qs)) || name == u"talvex.db");
    QCOMPARE(IsLeftoverTemporaryName(name), swept);
    QCOMPARE(SweepLeftoverTemporaries(folder.path()), swept ? QStringList{name} : QStringList{});
    QCOMPARE(QFile::exists(path), !swept);
    QVERIFY(QFile::exists(folder.filePath(u"talvex.db"_qs)));
}

void TestLeftovers::onlyRegularFilesOfTheUsersGo()
{
    // The names below all end in six letters (LinkAA, DirAAA, OwnAAA, Nobody), so they pass as
    // temporary names and only kind or owner can spare them.
    QTemporaryDir folder;
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(u"kept"_qs);
    QVERIFY(make(target));
    // A link by a leftover's name, to a file elsewhere.
    QVERIFY(QFile::link(target, folder.filePath(u".talvex.db.LinkAA"_qs)));
    QVERIFY(QDir(folder.path()).mkdir(u".talvex.db.DirAAA"_qs));
    QVERIFY(make(folder.filePath(u".talvex.db.DirAAA/inside"_qs)));
    QVERIFY(make(folder.filePath(u".talvex.dat.OwnAAA"_qs)));
    // Giving a file to another user takes root, so that case is set up and checked only then.
    const bool root = ::geteuid() == 0;
    if (root) {
        QVERIFY(make(folder.filePath(u".talvex.dat.Nobody"_qs)));
        QCOMPARE(::chown(QFile::encodeName(folder.filePath(u".talvex.dat.Nobody"_qs)).constData(), 65534, 65534), 0);
    }
    QCOMPARE(SweepLeftoverTemporaries(folder.path()), QStringList{u".talvex.dat.OwnAAA"_qs});
    // Asks about the link itself; exists() would follow it, so the target is checked on its own.
    QVERIFY(QFileInfo(folder.filePath(u".talvex.db.LinkAA"_qs)).isSymLink());
    QVERIFY(QFile::exists(target));
    QVERIFY(QFile::exists(folder.filePath(u".talvex.db.DirAAA/inside"_qs)));
    if (root)
        QVERIFY(QFile::exists(folder.filePath(u".talvex.dat.Nobody"_qs)));
    else
        qInfo("not root: another user's file is not tried");
}

QTEST_GUILESS_MAIN(TestLeftovers)
#include "test_leftovers.moc"
