/*
 * Tests saving, reading and setting aside a data file on a real file system, with failures forced
 * into single system calls by InjectedFailure. The tests share one path in a temporary folder that
 * is made anew before each run, and they check the result, the bytes on disk and the folder's full
 * listing, so a leftover working file is noticed. An injected failure lasts for the block that
 * holds its object; the checks after the block run on a working disk. Tests that need the
 * injection skip themselves when it is not available.
 */
#include "support/filebytes.h"
#include "support/injectedfailure.h"
#include "support/readonlyfolder.h"
#include "core/fileaccess.h"
#include "core/textfile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

// Saving and reading a data file where the disk or the folder works against
// it: every failure keeps the old file whole and leaves nothing behind.
class TestTextFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row, so no row sees
    // files from another.
    void init();

    void failureAtAnyStepKeepsTheOldFile_data();
    void failureAtAnyStepKeepsTheOldFile();
    void failedFolderSyncAfterAStepIsNoFailure_data();
    void failedFolderSyncAfterAStepIsNoFailure();
    void saveLeavesTheFileOwnerOnly_data();
    void saveLeavesTheFileOwnerOnly();
    void onlyRegularFilesAreReadOrWritten_data();
    void onlyRegularFilesAreReadOrWritten();
    void linkIsWrittenThroughOnlyToTheUsersOwnFile();
    void linkToSomethingElseIsRefused_data();
    void linkToSomethingElseIsRefused();
    void cutOffFileIsNotReadWhole_data();
    void cutOffFileIsNotReadWhole();
    void unreadableOriginalIsSetAsideWhole_data();
    void unreadableOriginalIsSetAsideWhole();
    void setAsideNeverReplacesAnEarlierOne();
    void fileTooLargeIsNeitherReadNorWritten();
    void shortWritesGiveAWholeFileOrAFailedSave();
    void saveReplacesAFileAtTheSizeLimit();

private:
    QString path() const { return m_dir->filePath(QStringLiteral("talvex.dat")); }
    // Hidden lists dot files and System lists pipes and dangling links; without these flags a
    // leftover of that sort would go unseen.
    QStringList entries() const
    {
        return QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    // Lines of one repeated hiragana, cycling through 50 characters so that neighbouring lines
    // differ. Each character takes two bytes in code page 932, so a line fills 2 * width bytes
    // plus its break.
    static QStringList lines(int count, qsizetype width)
    {
        QStringList out;
        for (int i = 0; i < count; ++i)
            out << QString(width, QChar(u'あ' + i % 50));
        return out;
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestTextFile::init()
{
    // Assigning a new folder destroys the previous one, which removes it from disk with its
    // contents.
    m_dir = std::make_unique<QTemporaryDir>();
}

void TestTextFile::failureAtAnyStepKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("calls");
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("after");  // calls that succeed first
    QTest::addColumn<bool>("existed");
    QTest::addColumn<int>("kind");

    struct Step {
        const char *name, *calls;
        int error, after, kind;
    };
    // Each row names the call to break, the errno it gives, how many such calls succeed first and
    // the kind expected. A used-up quota (EDQUOT) must be told as a full disk, like ENOSPC.
    const Step steps[] = {
        {"first write, disk full", "write", ENOSPC, 0, FileError::DiskFull},
        {"a later write, disk full", "write", ENOSPC, 1, FileError::DiskFull},
        {"first write, I/O error", "write", EIO, 0, FileError::IoError},
        {"a later write, quota", "write", EDQUOT, 2, FileError::DiskFull},
        {"sync, disk full", "fsync", ENOSPC, 0, FileError::DiskFull},
        {"sync, I/O error", "fsync", EIO, 0, FileError::IoError},
        {"close, I/O error", "close", EIO, 0, FileError::IoError},
        {"rename, I/O error", "rename", EIO, 0, FileError::IoError},
        {"rename, read-only", "rename", EROFS, 0, FileError::ReadOnlyFileSystem},
    };
    for (const Step &step : steps) {
        // Each step runs both over an existing file and without one, as the two leave different
        // things to check: 9 steps make 18 rows.
        for (bool existed : {true, false})
            QTest::addRow("%s, %s", step.name, existed ? "over a file" : "new file")
                << QString::fromLatin1(step.calls) << step.error << step.after << existed << step.kind;
    }
}

void TestTextFile::failureAtAnyStepKeepsTheOldFile()
{
    // Without the shim the calls would simply succeed and the save would not fail as expected.
    if (!InjectedFailure::available())
        QSKIP("the failure shim is not preloaded");
    QFETCH(QString, calls);
    QFETCH(int, error);
    QFETCH(int, after);
    QFETCH(bool, existed);
    QFETCH(int, kind);

    // These bytes differ from the text saved below, so even a partly replaced file shows up in the
    // comparison.
    const QByteArray before("old\r\nbytes\r\n");
    if (existed)
        QVERIFY(writeBytes(path(), before));
    // Large enough to be written in several blocks.
    const QStringList text = lines(400, 2000);
    // Declared outside the block so that the result outlives the injected failure.
    SaveResult saved;
    {
        InjectedFailure failure(calls, error, m_dir->path(), after);
        saved = SaveTextFile(path(), text);
    }
    QVERIFY(!saved);
    QCOMPARE(int(saved.fileError.kind), kind);
    QVERIFY2(saved.error.contains(QDir::toNativeSeparators(path())), qPrintable(saved.error));
    QVERIFY2(!saved.error.contains(u"unstorable"), qPrintable(saved.error));
    if (existed) {
        // The listing must hold the data file alone: the old bytes are intact and the save has
        // removed whatever it wrote beside them.
        QCOMPARE(readBytes(path()), before);
        QCOMPARE(entries(), QStringList{QStringLiteral("talvex.dat")});
    } else {
        // With no file before, a failed save must leave the folder empty, not a partial file under
        // the final name.
        QCOMPARE(entries(), QStringList());
    }
    // The same save, once the disk works again.
    QVERIFY(SaveTextFile(path(), text));
    QCOMPARE(ReadTextFile(path()).lines, text);
}

void TestTextFile::failedFolderSyncAfterAStepIsNoFailure_data()
{
    QTest::addColumn<QString>("step");
    QTest::newRow("a save's rename") << QStringLiteral("save");
    QTest::newRow("an unreadable file kept") << QStringLiteral("set aside");
    QTest::newRow("a folder made") << QStringLiteral("folder");
}

// The folder's sync comes after the step it makes lasting: the step has
// happened, so it is told as done, with the doubt on standard error.
void TestTextFile::failedFolderSyncAfterAStepIsNoFailure()
{
    if (!InjectedFailure::available())
        QSKIP("the failure shim is not preloaded");
    QFETCH(QString, step);
    QVERIFY(writeBytes(path(), "old\r\n"));
    const QString folder = m_dir->filePath(QStringLiteral("made"));
    // The warning is expected to name the folder when one is made, and otherwise the data file's
    // path.
    const QString named = step == u"folder" ? folder : path();
    // Qt Test fails the test if this message does not arrive, so this line requires the warning as
    // well as silencing it. The [^」]* after the path lets a longer name match too, such as the
    // data file's name with a suffix. The path is escaped because characters like the dot in
    // talvex.dat have a meaning in a pattern.
    QTest::ignoreMessage(
        QtWarningMsg,
        QRegularExpression(QStringLiteral("^talvex: 「%1[^」]*」は.*同期できませんでした.*入出力エラー")
                               .arg(QRegularExpression::escape(QDir::toNativeSeparators(named)))));
    if (step == u"save") {
        SaveResult saved;
        {
            // The file's own sync goes through; the folder's after the rename fails.
            InjectedFailure failure(QStringLiteral("fsync"), EIO, m_dir->path(), 1);
            saved = SaveTextFile(path(), {QStringLiteral("new")});
        }
        // Success is right here because the rename has already put the new bytes in place;
        // reporting a failure would contradict what is on disk.
        QVERIFY2(saved, qPrintable(saved.error));
        QCOMPARE(readBytes(path()), QByteArray("new\r\n"));
        QCOMPARE(entries(), QStringList{QStringLiteral("talvex.dat")});
    } else if (step == u"set aside") {
        QString keptAs;
        FileError error;
        {
            // No number of calls to let through is given here, unlike for the save. The old bytes
            // must still be found whole under the name handed back in keptAs.
            InjectedFailure failure(QStringLiteral("fsync"), EIO, m_dir->path());
            error = SetAsideUnreadable(path(), &keptAs);
        }
        QVERIFY2(!error, qPrintable(error.message()));
        QVERIFY(!keptAs.isEmpty());
        QCOMPARE(readBytes(keptAs), QByteArray("old\r\n"));
    } else {
        FileError error;
        {
            InjectedFailure failure(QStringLiteral("fsync"), EIO, m_dir->path());
            error = MakeOwnFolder(folder);
        }
        QVERIFY2(!error, qPrintable(error.message()));
        // The folder must still be there: a failed sync is no reason to take it back.
        QVERIFY(QFileInfo(folder).isDir());
    }
}

void TestTextFile::saveLeavesTheFileOwnerOnly_data()
{
    // The modes cover a file open to others, which must be narrowed, and one its owner may not
    // write. Replacing by rename needs write permission on the folder, not on the file, so 0400 is
    // no obstacle.
    QTest::addColumn<int>("mode");  // before the save; -1: no file
    QTest::newRow("new file") << -1;
    QTest::newRow("0644") << 0644;
    QTest::newRow("0666") << 0666;
    QTest::newRow("0400") << 0400;
}

void TestTextFile::saveLeavesTheFileOwnerOnly()
{
    QFETCH(int, mode);
    if (mode >= 0) {
        QVERIFY(writeBytes(path(), "old\r\n"));
        // chmod sets the mode exactly, whereas a mode given at creation would be cut by the umask.
        QCOMPARE(::chmod(QFile::encodeName(path()).constData(), mode_t(mode)), 0);
    }
    QVERIFY(SaveTextFile(path(), {QStringLiteral("new")}));
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(path()).constData(), &st), 0);
    // The mask 07777 drops the file type but keeps the setuid, setgid and sticky bits, so a stray
    // one of these would also fail the comparison.
    QCOMPARE(st.st_mode & 07777, mode_t(0600));
}

void TestTextFile::onlyRegularFilesAreReadOrWritten_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("named pipe") << QStringLiteral("fifo");
    QTest::newRow("folder") << QStringLiteral("folder");
}

void TestTextFile::onlyRegularFilesAreReadOrWritten()
{
    QFETCH(QString, kind);
    // Both kinds are made under the data file's own name, so the reader and the writer meet them
    // where they expect a file.
    if (kind == u"fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(path()).constData(), 0600), 0);
    else
        QVERIFY(QDir().mkdir(path()));

    // Neither waits for a writer on the pipe.
    const TextFileContents read = ReadTextFile(path());
    // The refusal comes with opened false, unlike a file whose bytes were read but could not be
    // decoded.
    QVERIFY(!read.opened);
    QCOMPARE(read.fileError.kind, FileError::NotRegularFile);
    const SaveResult saved = SaveTextFile(path(), {QStringLiteral("new")});
    QVERIFY(!saved);
    QCOMPARE(saved.fileError.kind, FileError::NotRegularFile);
    QVERIFY(saved.error.contains(QDir::toNativeSeparators(path())));

    // lstat looks at the entry itself. Had the save renamed a new file over the pipe, the type
    // would now be a regular file.
    struct stat st;
    QCOMPARE(::lstat(QFile::encodeName(path()).constData(), &st), 0);
    QVERIFY(kind == u"fifo" ? S_ISFIFO(st.st_mode) : S_ISDIR(st.st_mode));
    QCOMPARE(entries(), QStringList{QStringLiteral("talvex.dat")});
}

void TestTextFile::linkIsWrittenThroughOnlyToTheUsersOwnFile()
{
    // The target lies in a second folder, so both folders can be checked for leftovers.
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("mine.txt"));
    QVERIFY(writeBytes(target, "old\r\n"));
    QVERIFY(QFile::link(target, path()));

    QVERIFY(SaveTextFile(path(), {QStringLiteral("新")}));
    // Still a link to the same target: a rename onto the link's own name would have replaced it
    // with a plain file and left the target old.
    QCOMPARE(QFileInfo(path()).symLinkTarget(), target);
    // 新 is the two bytes 90 56 in code page 932, so this also shows that the target holds encoded
    // text and not UTF-8.
    QCOMPARE(readBytes(target), QByteArray("\x90\x56\r\n"));
    // Saving through a link must narrow the target's permissions too, leaving group and others
    // unable to read it.
    QCOMPARE(QFile::permissions(target) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    QCOMPARE(entries(), QStringList{QStringLiteral("talvex.dat")});
    QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("mine.txt")});
}

void TestTextFile::linkToSomethingElseIsRefused_data()
{
    QTest::addColumn<QString>("to");
    QTest::newRow("nothing") << QStringLiteral("missing");
    QTest::newRow("a folder") << QStringLiteral("folder");
    QTest::newRow("a named pipe") << QStringLiteral("fifo");
    QTest::newRow("another user's file") << QStringLiteral("foreign");
}

void TestTextFile::linkToSomethingElseIsRefused()
{
    QFETCH(QString, to);
    QTemporaryDir elsewhere;
    // The row's value serves as the target's name as well. For "missing" no branch below creates
    // anything, so the link dangles.
    const QString target = elsewhere.filePath(to);
    const QByteArray bytes("someone else's\r\n");
    if (to == u"folder") {
        QVERIFY(QDir().mkdir(target));
    } else if (to == u"fifo") {
        QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
    } else if (to == u"foreign") {
        // Giving a file to another user takes root, so this row is skipped in an ordinary run.
        if (::geteuid() != 0)
            QSKIP("only root can make a file another user's");
        QVERIFY(writeBytes(target, bytes));
        QCOMPARE(::chown(QFile::encodeName(target).constData(), 65534, 65534), 0);
    }
    // A symbolic link can be made whether or not its target exists, which the "missing" row relies
    // on.
    QVERIFY(QFile::link(target, path()));

    const SaveResult saved = SaveTextFile(path(), {QStringLiteral("new")});
    QVERIFY(!saved);
    // The four targets give the same kind of error, and the message names the link's path, the one
    // the user knows.
    QCOMPARE(saved.fileError.kind, FileError::ForeignLink);
    QVERIFY(saved.error.contains(QDir::toNativeSeparators(path())));
    QVERIFY(QFileInfo(path()).isSymLink());
    if (to == u"foreign")
        QCOMPARE(readBytes(target), bytes);
    // Opening a dangling link for creation would make the target, so its absence shows that
    // nothing was written through the link.
    if (to == u"missing")
        QVERIFY(!QFileInfo::exists(target));
}

void TestTextFile::cutOffFileIsNotReadWhole_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    // 88 EA is one character, 一, but the final 88 has no second byte. It becomes U+3013 instead of
    // vanishing, so the reader still gets two lines and can see where the damage is.
    QTest::newRow("lead byte at the very end")
        << QByteArray("\x88\xea\r\nabc\x88") << QStringList{u"一"_qs, u"abc\u3013"_qs};
    QTest::newRow("lead byte alone") << QByteArray("\x81") << QStringList{u"\u3013"_qs};
    // The carriage return is no valid second byte, so it must not be swallowed by the 88 before
    // it. The break still ends the line, and no empty line follows it.
    QTest::newRow("lead byte before the last break") << QByteArray("abc\x88\r\n") << QStringList{u"abc\u3013"_qs};
    // The lead bytes above the half-width katakana.
    QTest::newRow("lead byte E0 at the end") << QByteArray("abc\xe0") << QStringList{u"abc\u3013"_qs};
    // The same value plays two parts: the first EA completes 88 EA, while the second starts a
    // character that never ends. Judging the last byte without its predecessors would not tell
    // them apart.
    QTest::newRow("lead byte EA at the end") << QByteArray("\x88\xea\xea") << QStringList{u"一\u3013"_qs};
    QTest::newRow("lead byte FC at the end") << QByteArray("x\r\n\xfc") << QStringList{u"x"_qs, u"\u3013"_qs};
}

void TestTextFile::cutOffFileIsNotReadWhole()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QVERIFY(writeBytes(path(), bytes));
    const TextFileContents read = ReadTextFile(path());
    QVERIFY(read.opened);
    // The file counts as opened yet not complete: the lines can be shown, but a caller must not
    // take them for the whole content.
    QVERIFY(!read.complete);
    QCOMPARE(read.fileError.kind, FileError::Undecodable);
    QCOMPARE(read.lines, lines);
}

void TestTextFile::fileTooLargeIsNeitherReadNorWritten()
{
    // Sparse: the size without the disk space or the time to write it.
    QFile big(path());
    QVERIFY(big.open(QIODevice::WriteOnly));
    // One byte over the limit: 256 * 1024 * 1024 + 1 = 268,435,457. The factor is qint64 so that
    // the product is computed in 64 bits.
    QVERIFY(big.resize(qint64(256) * 1024 * 1024 + 1));
    big.close();
    // Taken before the calls under test, so that a later write to the file would show as a changed
    // time.
    const QDateTime modified = QFileInfo(path()).lastModified();

    const TextFileContents read = ReadTextFile(path());
    QVERIFY(!read.opened);
    QVERIFY(!read.complete);
    QVERIFY(read.lines.isEmpty());
    QCOMPARE(read.fileError.kind, FileError::TooLarge);
    QVERIFY2(read.error.contains(u"256 MB"_qs), qPrintable(read.error));
    QVERIFY(read.error.contains(QDir::toNativeSeparators(path())));

    // Setting the old file aside is no way round the limit: in both modes the save is refused,
    // keptAs stays empty, and the file keeps its name, size and time.
    for (OldFile old : {OldFile::Replace, OldFile::SetAside}) {
        const SaveResult saved = SaveTextFile(path(), {u"新しい行"_qs}, old);
        QVERIFY(!saved);
        QCOMPARE(saved.fileError.kind, FileError::TooLarge);
        QVERIFY(saved.keptAs.isEmpty());
        QCOMPARE(QFileInfo(path()).size(), qint64(256) * 1024 * 1024 + 1);
        QCOMPARE(QFileInfo(path()).lastModified(), modified);
        QCOMPARE(entries(), QStringList{u"talvex.dat"_qs});
    }
}

void TestTextFile::shortWritesGiveAWholeFileOrAFailedSave()
{
    if (!InjectedFailure::available())
        QSKIP("the failure shim is not loaded");
    const QByteArray old("old\r\n");
    QVERIFY(writeBytes(path(), old));
    // Several blocks of the save's, each written a half at a time.
    const QStringList saved = lines(3000, 100);
    const std::optional<QByteArray> bytes = EncodeLines(saved);
    // Guards the test itself: 3000 lines of 100 two-byte characters and a two-byte break come to
    // 606,000 bytes, enough for several blocks. The encoded bytes are also the reference for the
    // comparison below.
    QVERIFY(bytes && bytes->size() > 500000);
    SaveResult result;
    {
        // The error is 0 because these writes do not fail; they just take fewer bytes than
        // offered, which write() is allowed to do.
        InjectedFailure shortWrites(u"shortwrite"_qs, 0, u"talvex.dat"_qs);
        result = SaveTextFile(path(), saved);
    }
    // Either outcome is accepted, to continue after a short write or to give up, but nothing
    // between: success demands the full new bytes, and failure the full old ones.
    QVERIFY(result || readBytes(path()) == old);
    if (result)
        QCOMPARE(readBytes(path()), *bytes);
    QCOMPARE(entries(), QStringList{u"talvex.dat"_qs});
}

void TestTextFile::saveReplacesAFileAtTheSizeLimit()
{
    QFile big(path());
    QVERIFY(big.open(QIODevice::WriteOnly));
    // Exactly 256 MB, one byte less than the size refused in fileTooLargeIsNeitherReadNorWritten,
    // so the limit itself is still allowed.
    QVERIFY(big.resize(qint64(256) * 1024 * 1024));
    big.close();
    QVERIFY(SaveTextFile(path(), {u"新しい行"_qs}));
    QCOMPARE(ReadTextFile(path()).lines, QStringList{u"新しい行"_qs});
}

void TestTextFile::unreadableOriginalIsSetAsideWhole_data()
{
    // The original can be kept by giving it a second hard link or, where links are refused, by
    // copying it. Both ways must end with the same result.
    QTest::addColumn<bool>("withoutHardLinks");
    QTest::newRow("as a second name") << false;
    QTest::newRow("as a copy") << true;
}

void TestTextFile::unreadableOriginalIsSetAsideWhole()
{
    QFETCH(bool, withoutHardLinks);
    if (withoutHardLinks && !InjectedFailure::available())
        QSKIP("the failure shim is not preloaded");
    // The last byte, 81, starts a two-byte character that never ends, so this file cannot be
    // decoded in full.
    const QByteArray original("ok\r\nbad \x81");
    QVERIFY(writeBytes(path(), original));
    ::chmod(QFile::encodeName(path()).constData(), 0644);

    SaveResult saved;
    {
        // Held by pointer so that the failure exists in one row only and still ends with the
        // block. EPERM is what link() reports on a file system without hard links.
        std::unique_ptr<InjectedFailure> noLinks;
        if (withoutHardLinks)
            noLinks = std::make_unique<InjectedFailure>(QStringLiteral("link"), EPERM, m_dir->path());
        saved = SaveTextFile(path(), {QStringLiteral("new")}, OldFile::SetAside);
    }
    QVERIFY2(saved, qPrintable(saved.error));
    // The kept name is the old one plus a date of eight digits and a time of six. The pattern is
    // anchored at the end because in a fresh folder the plain name is free.
    QVERIFY2(QRegularExpression(QStringLiteral("^talvex\\.dat\\.unreadable-\\d{8}-\\d{6}$"))
                 .match(QFileInfo(saved.keptAs).fileName())
                 .hasMatch(),
             qPrintable(saved.keptAs));
    QCOMPARE(QFileInfo(saved.keptAs).path(), m_dir->path());
    QCOMPARE(readBytes(saved.keptAs), original);
    // The file was made readable by others just above, so the kept one must have been narrowed to
    // its owner, whether linked or copied.
    QCOMPARE(QFile::permissions(saved.keptAs) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    QCOMPARE(readBytes(path()), QByteArray("new\r\n"));
    // The new file and the kept one, with no working file left from the copy or the save.
    QCOMPARE(entries().size(), 2);

    // No file: nothing to keep.
    QVERIFY(QFile::remove(path()));
    saved = SaveTextFile(path(), {QStringLiteral("new")}, OldFile::SetAside);
    QVERIFY(saved);
    // An empty keptAs tells the caller that nothing was set aside, although the save itself
    // succeeded.
    QVERIFY(saved.keptAs.isEmpty());
}

void TestTextFile::setAsideNeverReplacesAnEarlierOne()
{
    QVERIFY(writeBytes(path(), "first\x81"));
    const SaveResult first = SaveTextFile(path(), {QStringLiteral("1")}, OldFile::SetAside);
    QVERIFY(first);
    QVERIFY(writeBytes(path(), "second\x81"));
    // Within the same second the first name is taken; a later one gets another.
    QString earlier = first.keptAs;
    const SaveResult second = SaveTextFile(path(), {QStringLiteral("2")}, OldFile::SetAside);
    QVERIFY(second);
    // Holds whether or not the clock has moved on between the two saves: a new second gives a new
    // name, and within the same second the taken name must be avoided.
    QVERIFY(second.keptAs != earlier);
    QCOMPARE(readBytes(earlier), QByteArray("first\x81"));
    QCOMPARE(readBytes(second.keptAs), QByteArray("second\x81"));

    // Taken by something that is no earlier set-aside at all: left alone too.
    const QString third = path() + QStringLiteral(".unreadable-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // The name may already exist if the earlier saves fell in this same second. It is then left as
    // it is, since all that matters is that it is taken.
    if (!QFileInfo::exists(third))
        QVERIFY(writeBytes(third, "unrelated"));
    QVERIFY(writeBytes(path(), "third\x81"));
    const SaveResult again = SaveTextFile(path(), {QStringLiteral("3")}, OldFile::SetAside);
    QVERIFY(again);
    // If the second changes before this save, the names differ anyway, so the check cannot fail by
    // bad timing; it only tests less.
    QVERIFY(again.keptAs != third);
    QCOMPARE(readBytes(again.keptAs), QByteArray("third\x81"));
    // The first original must have survived both later saves, not just the one right after it.
    QCOMPARE(readBytes(earlier), QByteArray("first\x81"));
}

QTEST_GUILESS_MAIN(TestTextFile)
#include "test_textfile.moc"
