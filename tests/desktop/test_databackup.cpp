/*
 * Runs DataBackup, BackupDays and RestoreBackup against real files in a temporary folder that
 * takes the place of the program's data folder. Before each test init() writes a fresh talvex.db
 * and talvex.dat there and sets m_now, the clock that backup() hands to the DataBackup it builds.
 * A test then changes the files or moves the clock, asks for a copy, and compares the status, the
 * names in the backup folder and the bytes of the copies. Tests with rows take them from the
 * function of the same name ending in _data.
 */
#include "support/filebytes.h"
#include "support/injectedfailure.h"
#include "core/databackup.h"
#include "core/backupbeforechange.h"
#include "core/restorebackup.h"
#include "support/recordingdesktopservices.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

// Copies of the data files in the backup folder: when they are made, how
// many are kept, and that they are the files' own bytes.
class TestDataBackup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before every test function and before every data row, so no row sees the
    // files or the clock of another.
    void init();

    void firstChangeOfADayIsBackedUpOnce();
    void theDaysCopyIsRememberedForTheRun_data();
    void theDaysCopyIsRememberedForTheRun();
    void everyImportOrRestoreIsBackedUp();
    void theLastDaysAreKept_data();
    void theLastDaysAreKept();
    void keptDaysComeFromTheSettings();
    void onlyFilesThatExistAreCopied();
    void copiesAreTheOwnersOnly();
    void failedCopyLeavesTheFilesAndNoHalfCopy_data();
    void failedCopyLeavesTheFilesAndNoHalfCopy();
    void restoringTheOldestDaysCopyKeepsItsBytes();
    void copiesAreKnownByTheirNames_data();
    void copiesAreKnownByTheirNames();

private:
    QString file(const QString &name) const { return m_dir->filePath(name); }
    QString backupFolder() const { return m_dir->filePath(QStringLiteral("backup")); }
    // Hidden files are listed too, so a temporary file left under a dotted name would show.
    // Sorting by name puts the .dat of a stamp before its .db, the order the expected lists use.
    QStringList backupNames() const { return QDir(backupFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
    // Each call builds a new object, so whatever carries over from one call to the next is on the
    // disk or held outside the object. The lambda reads m_now when it is called, so moving the
    // clock also affects an object already built.
    DataBackup backup(int keepDays = 30)
    {
        return DataBackup(m_dir->path(), keepDays, [this] { return m_now; });
    }

    // Replaced by init(). The new folder is made before the old one is removed, so two tests in a
    // row never share a path.
    std::unique_ptr<QTemporaryDir> m_dir;
    QDateTime m_now;
    // Code page 932 bytes as iconv gives them for 応募 and 花子.
    const QByteArray m_log = QByteArray("97/09/25\t--/--/--\t\x81\x7c\x81\x7c\t\x89\x9e\x95\xe5\r\n");
    // Differs from m_log, so a copy that mixed up the two files would fail the byte comparisons.
    const QByteArray m_details = QByteArray("\x89\xd4\x8e\x71\r\n");
};

void TestDataBackup::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // A fixed time, which is where the stamp 20261220-093005 in the expected names comes from.
    m_now = QDateTime(QDate(2026, 12, 20), QTime(9, 30, 5));
    QVERIFY(writeBytes(file(QStringLiteral("talvex.db")), m_log));
    QVERIFY(writeBytes(file(QStringLiteral("talvex.dat")), m_details));
}

void TestDataBackup::firstChangeOfADayIsBackedUpOnce()
{
    DataBackup first = backup();
    DataBackup::Result made = first.backUp(DataBackup::When::FirstChangeOfDay);
    QCOMPARE(made.status, DataBackup::Result::Made);
    QCOMPARE(backupNames(),
             (QStringList{QStringLiteral("talvex-20261220-093005.dat"), QStringLiteral("talvex-20261220-093005.db")}));
    QCOMPARE(readBytes(made.copy.logPath), m_log);
    QCOMPARE(readBytes(made.copy.detailsPath), m_details);

    // The second change that day, also by another run of the program.
    m_now = m_now.addSecs(3 * 3600);
    // The log now differs from its copy, so NotNeeded below follows from the day alone and not
    // from unchanged content.
    QVERIFY(writeBytes(file(QStringLiteral("talvex.db")), m_log + m_log));
    QCOMPARE(backup().backUp(DataBackup::When::FirstChangeOfDay).status, DataBackup::Result::NotNeeded);
    QCOMPARE(backupNames().size(), 2);

    // The next day's first change.
    m_now = QDateTime(QDate(2026, 12, 21), QTime(0, 0, 1));
    // One second past midnight and less than a day after the first copy: what counts is the
    // calendar date, not 24 hours gone by.
    made = backup().backUp(DataBackup::When::FirstChangeOfDay);
    QCOMPARE(made.status, DataBackup::Result::Made);
    QCOMPARE(QFileInfo(made.copy.logPath).fileName(), QStringLiteral("talvex-20261221-000001.db"));
    QCOMPARE(readBytes(made.copy.logPath), m_log + m_log);
    // Four files but two copies: a Copy joins the .db and the .dat that share a stamp.
    QCOMPARE(backupNames().size(), 4);
    QCOMPARE(backup().copies().size(), 2);
    QCOMPARE(backup().copies().first().stamp, QStringLiteral("20261221-000001"));
}

void TestDataBackup::theDaysCopyIsRememberedForTheRun_data()
{
    QTest::addColumn<bool>("byAnotherRun");
    QTest::newRow("made by this run") << false;
    QTest::newRow("made by an earlier run") << true;
}

// Every save asks whether a copy is due: once the day's copy is made or
// seen, neither the backup folder nor the kept days (talvex.ini) are looked
// at again that day.
void TestDataBackup::theDaysCopyIsRememberedForTheRun()
{
    QFETCH(bool, byAnotherRun);
    // Counts how often the number of kept days is asked for. In the program that means reading the
    // settings file.
    int asked = 0;
    // A new DataBackup for every question, so the memory tested here has to outlive the object
    // that made or saw the copy.
    auto counted = [&] {
        return DataBackup(m_dir->path(), DataBackup::KeepDays([&asked] {
                              ++asked;
                              return 30;
                          }),
                          [this] { return m_now; });
    };
    if (byAnotherRun) {
        QVERIFY(QDir().mkpath(backupFolder()));
        // A copy from 07:00 put there by hand, with the log only: a .db without its .dat is enough
        // to count as the day's copy.
        QVERIFY(writeBytes(QDir(backupFolder()).filePath(u"talvex-20261220-070000.db"_qs), m_log));
        QVERIFY(!counted().isDue(DataBackup::When::FirstChangeOfDay));
    } else {
        QCOMPARE(counted().backUp(DataBackup::When::FirstChangeOfDay).status, DataBackup::Result::Made);
    }
    // Making a copy asks for the kept days once; finding one that is already there does not ask at
    // all.
    QCOMPARE(asked, byAnotherRun ? 0 : 1);
    // Gone from the disk, the copy is still known to have been made.
    QVERIFY(QDir(backupFolder()).removeRecursively());
    // 10:30:05 on the same day, so the remembered copy still holds.
    m_now = m_now.addSecs(3600);
    QVERIFY(!counted().isDue(DataBackup::When::FirstChangeOfDay));
    QCOMPARE(counted().backUp(DataBackup::When::FirstChangeOfDay).status, DataBackup::Result::NotNeeded);
    // An answer of NotNeeded must not create the folder again either.
    QVERIFY(!QFileInfo::exists(backupFolder()));
    QCOMPARE(asked, byAnotherRun ? 0 : 1);
    // The next day's first change is backed up again.
    m_now = m_now.addDays(1);
    QVERIFY(counted().isDue(DataBackup::When::FirstChangeOfDay));
    QCOMPARE(counted().backUp(DataBackup::When::FirstChangeOfDay).status, DataBackup::Result::Made);
    // One more than before in both cases: backUp() asked once, and the isDue() before it did not
    // ask.
    QCOMPARE(asked, byAnotherRun ? 1 : 2);
}

void TestDataBackup::everyImportOrRestoreIsBackedUp()
{
    // m_now stays put through this test, so both copies would get the same stamp if nothing told
    // them apart.
    DataBackup copies = backup();
    QCOMPARE(copies.backUp(DataBackup::When::FirstChangeOfDay).status, DataBackup::Result::Made);
    QVERIFY(writeBytes(file(QStringLiteral("talvex.db")), m_log + m_log));
    // In the same second: a name of its own, the first copy kept as it was.
    const DataBackup::Result again = copies.backUp(DataBackup::When::Always);
    QCOMPARE(again.status, DataBackup::Result::Made);
    QCOMPARE(again.copy.stamp, QStringLiteral("20261220-093005-2"));
    QCOMPARE(readBytes(again.copy.logPath), m_log + m_log);
    // Checks that the second copy did not overwrite the first, which still holds the log from
    // before the change.
    QCOMPARE(readBytes(backupFolder() + QStringLiteral("/talvex-20261220-093005.db")), m_log);
    const QList<DataBackup::Copy> all = copies.copies();
    QCOMPARE(all.size(), 2);
    QCOMPARE(all[0].stamp, QStringLiteral("20261220-093005-2"));  // newest first
    QCOMPARE(all[1].stamp, QStringLiteral("20261220-093005"));
}

void TestDataBackup::theLastDaysAreKept_data()
{
    QTest::addColumn<int>("keep");
    QTest::addColumn<int>("days");        // days with copies, one a day from 1 December
    QTest::addColumn<int>("perDay");      // copies each of those days
    QTest::addColumn<QString>("oldest");  // the oldest day kept
    // The oldest day kept is days - keep + 1 when there are more days than are kept: 31 - 30 + 1
    // gives 2 December, and 10 - 3 + 1 gives 8 December. With 30 of 30 nothing is removed yet.
    QTest::newRow("30 of 30") << 30 << 30 << 1 << QStringLiteral("20261201");
    QTest::newRow("30 of 31: the first goes") << 30 << 31 << 1 << QStringLiteral("20261202");
    // The limit counts days, not copies: 30 days with two copies each leave 60 copies, and both
    // copies of 1 December go.
    QTest::newRow("30 of 31, two a day") << 30 << 31 << 2 << QStringLiteral("20261202");
    QTest::newRow("3 of 10") << 3 << 10 << 1 << QStringLiteral("20261208");
}

void TestDataBackup::theLastDaysAreKept()
{
    QFETCH(int, keep);
    QFETCH(int, days);
    QFETCH(int, perDay);
    QFETCH(QString, oldest);
    for (int day = 0; day < days; ++day) {
        for (int n = 0; n < perDay; ++n) {
            // Copies of one day are an hour apart, at 08:00 and 09:00, so each has a stamp of its
            // own without a suffix.
            m_now = QDateTime(QDate(2026, 12, 1).addDays(day), QTime(8 + n, 0));
            // Always, because FirstChangeOfDay would skip the second copy of a day.
            QCOMPARE(backup(keep).backUp(DataBackup::When::Always).status, DataBackup::Result::Made);
        }
    }
    const QList<DataBackup::Copy> kept = backup(keep).copies();
    QCOMPARE(kept.size(), std::min(keep, days) * perDay);
    // The list runs from newest to oldest, so the last entry is the oldest; the first 8 characters
    // of its stamp are the date.
    QCOMPARE(kept.last().stamp.left(8), oldest);
    // Both files exist throughout, so every kept copy has two files, and removing a copy must take
    // both of them.
    QCOMPARE(backupNames().size(), kept.size() * 2);
}

void TestDataBackup::keptDaysComeFromTheSettings()
{
    // Without a settings file the default of 30 days applies.
    QCOMPARE(BackupDays(m_dir->path()), 30);
    QVERIFY(!QFileInfo::exists(file(QStringLiteral("talvex.ini"))));  // reading makes no file
    QVERIFY(writeBytes(file(QStringLiteral("talvex.ini")), "[backup]\r\ndays=7\r\n"));
    QCOMPARE(BackupDays(m_dir->path()), 7);
    // A value that is not a number gives the default again, not zero days.
    QVERIFY(writeBytes(file(QStringLiteral("talvex.ini")), "[backup]\r\ndays=zero\r\n"));
    QCOMPARE(BackupDays(m_dir->path()), 30);
}

void TestDataBackup::onlyFilesThatExistAreCopied()
{
    QVERIFY(QFile::remove(file(QStringLiteral("talvex.dat"))));
    const DataBackup::Result made = backup().backUp(DataBackup::When::FirstChangeOfDay);
    QCOMPARE(made.status, DataBackup::Result::Made);
    // An empty path in the Copy says that this file was not part of it.
    QVERIFY(made.copy.detailsPath.isEmpty());
    QCOMPARE(backupNames(), QStringList{QStringLiteral("talvex-20261220-093005.db")});

    QVERIFY(QFile::remove(file(QStringLiteral("talvex.db"))));
    // A new day, so the copy made above cannot be the reason for NotNeeded. With neither file
    // there, even Always has nothing to copy, and the earlier copy stays.
    m_now = m_now.addDays(1);
    QCOMPARE(backup().backUp(DataBackup::When::Always).status, DataBackup::Result::NotNeeded);
    QCOMPARE(backupNames().size(), 1);
}

void TestDataBackup::copiesAreTheOwnersOnly()
{
    // The source is readable by everyone here, so a copy that simply took over its mode would fail
    // below.
    QVERIFY(QFile::setPermissions(file(QStringLiteral("talvex.db")),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    const DataBackup::Result made = backup().backUp(DataBackup::When::Always);
    QCOMPARE(made.status, DataBackup::Result::Made);
#ifndef Q_OS_WIN
    // Qt reports the access of the running user beside that of the owner, so a file with mode 0600
    // owned by this process shows both pairs of flags.
    const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
    QCOMPARE(QFile::permissions(made.copy.logPath), ownerOnly);
    QCOMPARE(QFile::permissions(made.copy.detailsPath), ownerOnly);
    QCOMPARE(QFile::permissions(backupFolder()) & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther),
             QFile::Permissions());
#endif
}

void TestDataBackup::failedCopyLeavesTheFilesAndNoHalfCopy_data()
{
    QTest::addColumn<QString>("calls");
    QTest::addColumn<int>("error");
    // Going by the row names, this is how many matching calls go through before one fails: a write
    // with 0 hits the first copy, with 1 the second.
    QTest::addColumn<int>("after");
    QTest::addColumn<int>("kind");
    // Each row also fixes which FileError kind the errno has to turn into, here EACCES into
    // PermissionDenied.
    QTest::newRow("the folder cannot be made") << "mkdir" << EACCES << 0 << int(FileError::PermissionDenied);
    QTest::newRow("first copy, disk full") << "write" << ENOSPC << 0 << int(FileError::DiskFull);
    QTest::newRow("second copy, disk full") << "write" << ENOSPC << 1 << int(FileError::DiskFull);
    QTest::newRow("second copy's sync") << "fsync" << EIO << 2 << int(FileError::IoError);
    QTest::newRow("rename, read-only") << "rename" << EROFS << 0 << int(FileError::ReadOnlyFileSystem);
}

void TestDataBackup::failedCopyLeavesTheFilesAndNoHalfCopy()
{
    if (!InjectedFailure::available())
        QSKIP("the failure shim is not preloaded");
    QFETCH(QString, calls);
    QFETCH(int, error);
    QFETCH(int, after);
    QFETCH(int, kind);
    DataBackup::Result result;
    {
        // The block ends the injected failure before the checks and before the second try at the
        // end, which has to succeed.
        InjectedFailure failure(calls, error, backupFolder(), after);
        result = backup().backUp(DataBackup::When::FirstChangeOfDay);
    }
    QCOMPARE(result.status, DataBackup::Result::Failed);
    QCOMPARE(int(result.error.kind), kind);
    QVERIFY2(!result.error.message().isEmpty(), "the user is told why");
    QCOMPARE(readBytes(file(QStringLiteral("talvex.db"))), m_log);
    QCOMPARE(readBytes(file(QStringLiteral("talvex.dat"))), m_details);
    // A copy is both files or none: when the second fails, the finished first one must be gone
    // too. A folder that was never made also lists as empty, which covers the mkdir row.
    QCOMPARE(backupNames(), QStringList());
    // Nothing was kept, so the next change that day tries again.
    QCOMPARE(backup().backUp(DataBackup::When::FirstChangeOfDay).status, DataBackup::Result::Made);
}

// With one day kept, the backup a restore makes first would remove the
// copy chosen from an earlier day: the restore still brings its bytes back.
void TestDataBackup::restoringTheOldestDaysCopyKeepsItsBytes()
{
    QVERIFY(writeBytes(file(QStringLiteral("talvex.ini")), "[backup]\r\ndays=1\r\n"));
    RecordingDesktopServices desktop;
    // The copy to restore is made on the 19th and the restore runs on the 20th, so with one day
    // kept the new backup pushes the chosen copy out.
    desktop.today = QDate(2026, 12, 19);
    QVERIFY(BackUpBeforeChange(desktop, m_dir->path(), DataBackup::When::Always));
    const QString chosen = DataBackup::copiesIn(m_dir->path()).first().logPath;
    // Unlike m_log, so the checks can tell the restored log from the one it replaced.
    const QByteArray changed("98/01/01\t--/--/--\t\x81\x7c\x81\x7c\tx\r\n");
    QVERIFY(writeBytes(file(QStringLiteral("talvex.db")), changed));
    desktop.today = QDate(2026, 12, 20);
    QVERIFY(RestoreBackup(desktop, chosen, file(QStringLiteral("talvex.db"))));
    QCOMPARE(desktop.count("ShowMessage"), 0);
    QCOMPARE(readBytes(file(QStringLiteral("talvex.db"))), m_log);
    // What it replaced is kept, as the newest copy.
    QCOMPARE(readBytes(DataBackup::copiesIn(m_dir->path()).first().logPath), changed);
}

void TestDataBackup::copiesAreKnownByTheirNames_data()
{
    // A file of that name in the backup folder, and the copy it is listed
    // as: its stamp, the time it names, which file it holds; no stamp, not
    // a copy.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("stamp");
    QTest::addColumn<QDateTime>("made");
    QTest::addColumn<bool>("log");
    const QDateTime morning(QDate(2026, 12, 20), QTime(9, 30, 5));
    QTest::addRow("log") << "talvex-20261220-093005.db"
                         << "20261220-093005" << morning << true;
    QTest::addRow("details") << "talvex-20261220-093005.dat"
                             << "20261220-093005" << morning << false;
    // The number after the second hyphen belongs to the stamp but not to the time, so made is the
    // same as for the plain name.
    QTest::addRow("second in one second") << "talvex-20261220-093005-2.db"
                                          << "20261220-093005-2" << morning << true;
    QTest::addRow("twelfth in one second") << "talvex-20261220-093005-12.dat"
                                           << "20261220-093005-12" << morning << false;
    QTest::addRow("midnight") << "talvex-20270101-000000.db"
                              << "20270101-000000" << QDateTime(QDate(2027, 1, 1), QTime(0, 0)) << true;
    // Near misses that must not be listed: wrong or longer extensions, other letter case, a digit
    // too few or too many, a missing hyphen, an empty or non-numeric suffix. The name with
    // full-width digits guards against a digit test that accepts any Unicode digit.
    for (const char *other : {"talvex-20261220-093005.txt", "talvex-20261220-093005.db.bak",
                              "talvex-20261220-093005.DB", "Talvex-20261220-093005.db", "talvex-2026122-093005.db",
                              "talvex-20261220-93005.db", "talvex-20261220093005.db", "talvex-20261220-0930055.db",
                              "talvex-20261220-093005-.db", "talvex-20261220-093005-x.db", "talvex-2026122a-093005.db",
                              "talvex-\uFF12\uFF10\uFF12\uFF16"
                              "1220-093005.db",
                              "talvex.db", "talvex-.db", "xtalvex-20261220-093005.db"})
        QTest::addRow("%s", other) << QString::fromUtf8(other) << QString() << QDateTime() << false;
}

void TestDataBackup::copiesAreKnownByTheirNames()
{
    QFETCH(QString, name);
    QFETCH(QString, stamp);
    QFETCH(QDateTime, made);
    QFETCH(bool, log);
    QVERIFY(QDir().mkpath(backupFolder()));
    // The log's bytes go under every name, even a .dat, since only the name decides what a file is
    // listed as.
    QVERIFY(writeBytes(QDir(backupFolder()).filePath(name), m_log));
    const QList<DataBackup::Copy> copies = DataBackup::copiesIn(m_dir->path());
    // Returns here because the checks below call first(), which needs a list that is not empty.
    if (stamp.isEmpty()) {
        QVERIFY(copies.isEmpty());
        return;
    }
    QCOMPARE(copies.size(), 1);
    QCOMPARE(copies.first().stamp, stamp);
    QCOMPARE(copies.first().made, made);
    // Copies carry paths with the platform's separators, so the expected path is converted before
    // comparing.
    const QString path = QDir::toNativeSeparators(QDir(backupFolder()).filePath(name));
    QCOMPARE(copies.first().logPath, log ? path : QString());
    QCOMPARE(copies.first().detailsPath, log ? QString() : path);
}

QTEST_GUILESS_MAIN(TestDataBackup)
#include "test_databackup.moc"
