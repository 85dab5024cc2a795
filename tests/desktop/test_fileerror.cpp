/*
 * Provokes failures in reading and writing text files and checks that each comes back as a
 * Japanese sentence naming the path. Codes go straight into FileError::fromSystem, real failures
 * are arranged in a temporary folder, and on Windows a second process may hold the file.
 * SaveTextFile and ReadTextFile both hand back a kind in fileError and a sentence in error; the
 * tests compare these with a table and pass the sentence through checkJapanese. The last test goes
 * the other way: a very long path has to work.
 */
#include "core/fileerror.h"
#include "core/textfile.h"
#include "support/injectedfailure.h"
#include "support/readonlyfolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <cerrno>
#endif

// What the user is told when a data file cannot be read or written: a
// Japanese sentence that keeps the path, whatever the system said.
class TestFileError : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs these slots in turn. One whose name ends in _data is no test itself: it fills
    // the table for the slot it is named after, which then runs once per row.
    void systemErrorsReadAsJapanese_data();
    void systemErrorsReadAsJapanese();
    void failuresMetForRealAreNamed_data();
    void failuresMetForRealAreNamed();
    void windowsFailuresAreNamed_data();
    void windowsFailuresAreNamed();
    void pathPastWindowsLimitWorks();
};

namespace {

// Given to fromSystem to be named in the message; no test here opens it. Its own Latin letters are
// why checkJapanese cuts the path out before looking for any.
const QString SomePath = QStringLiteral("/home/user/データ/talvex.dat");

// The message without its path: no English word is left in it.
void checkJapanese(const QString &message, const QString &path)
{
    // A failure here returns from this helper alone: the test counts as failed, but its caller
    // runs on.
    QVERIFY2(message.contains(QDir::toNativeSeparators(path)), qPrintable(message));
    QString rest = message;
    // The path is looked for and removed in the system's own spelling, so on Windows a message
    // with forward slashes would not match.
    rest.remove(QDir::toNativeSeparators(path));
    // Digits may stay, since an unmapped code is shown by its number.
    QVERIFY2(!rest.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))), qPrintable(message));
}

}  // namespace

void TestFileError::systemErrorsReadAsJapanese_data()
{
    // The column names and types must match the QFETCH lines of the test. Qt Test stops at a value
    // of another type, so Windows' codes, which are long constants, are cast to int; errno values
    // are int already.
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("says");
#ifdef Q_OS_WIN
    // The system's error codes there are Windows' own.
    QTest::newRow("ERROR_FILE_NOT_FOUND: nothing of that name")
        << int(ERROR_FILE_NOT_FOUND) << QStringLiteral("見つかりません");
    QTest::newRow("ERROR_PATH_NOT_FOUND: no such folder")
        << int(ERROR_PATH_NOT_FOUND) << QStringLiteral("見つかりません");
    QTest::newRow("ERROR_INVALID_DRIVE: no such drive") << int(ERROR_INVALID_DRIVE) << QStringLiteral("見つかりません");
    QTest::newRow("ERROR_ACCESS_DENIED: permission") << int(ERROR_ACCESS_DENIED) << QStringLiteral("権限がありません");
    QTest::newRow("ERROR_SHARING_VIOLATION: held open by another program")
        << int(ERROR_SHARING_VIOLATION) << QStringLiteral("ほかのプログラムが使用中");
    QTest::newRow("ERROR_LOCK_VIOLATION: locked by another program")
        << int(ERROR_LOCK_VIOLATION) << QStringLiteral("ほかのプログラムが使用中");
    QTest::newRow("ERROR_FILENAME_EXCED_RANGE: name too long")
        << int(ERROR_FILENAME_EXCED_RANGE) << QStringLiteral("長すぎる");
    QTest::newRow("ERROR_DISK_QUOTA_EXCEEDED: quota") << 1295 << QStringLiteral("ディスクがいっぱい");
    QTest::newRow("ERROR_DISK_FULL: disk full") << int(ERROR_DISK_FULL) << QStringLiteral("ディスクがいっぱい");
    QTest::newRow("ERROR_HANDLE_DISK_FULL: disk full")
        << int(ERROR_HANDLE_DISK_FULL) << QStringLiteral("ディスクがいっぱい");
    QTest::newRow("ERROR_WRITE_PROTECT: write-protected") << int(ERROR_WRITE_PROTECT) << QStringLiteral("読み取り専用");
    QTest::newRow("ERROR_ALREADY_EXISTS: the name is taken")
        << int(ERROR_ALREADY_EXISTS) << QStringLiteral("という名前のファイルかフォルダーがもうあります");
    QTest::newRow("ERROR_FILE_EXISTS: the name is taken")
        << int(ERROR_FILE_EXISTS) << QStringLiteral("という名前のファイルかフォルダーがもうあります");
    QTest::newRow("ERROR_FILE_TOO_LARGE: too large") << int(ERROR_FILE_TOO_LARGE) << QStringLiteral("大きすぎ");
    QTest::newRow("ERROR_IO_DEVICE: I/O error") << int(ERROR_IO_DEVICE) << QStringLiteral("入出力エラー");
    // Stands for every code without a sentence of its own. ERROR_NOT_SUPPORTED is 50, so the
    // message must contain "エラー番号 50". Should that code ever get its own sentence, this row needs
    // another one.
    QTest::newRow("anything else keeps its number")
        << int(ERROR_NOT_SUPPORTED) << QStringLiteral("エラー番号 %1").arg(int(ERROR_NOT_SUPPORTED));
#else
    QTest::newRow("ENOENT: no such folder") << ENOENT << QStringLiteral("見つかりません");
    // ENOTDIR means that a part of the path before the last is a file, so the folder asked for
    // does not exist: the same words as for ENOENT.
    QTest::newRow("ENOTDIR: a file where a folder should be") << ENOTDIR << QStringLiteral("見つかりません");
    QTest::newRow("EACCES: permission") << EACCES << QStringLiteral("権限がありません");
    QTest::newRow("EPERM: not permitted") << EPERM << QStringLiteral("権限がありません");
    QTest::newRow("ENOSPC: disk full") << ENOSPC << QStringLiteral("ディスクがいっぱい");
    QTest::newRow("EDQUOT: quota") << EDQUOT << QStringLiteral("ディスクがいっぱい");
    QTest::newRow("EROFS: read-only file system") << EROFS << QStringLiteral("読み取り専用");
    QTest::newRow("ENAMETOOLONG: name too long") << ENAMETOOLONG << QStringLiteral("長すぎる");
    QTest::newRow("ETXTBSY: in use") << ETXTBSY << QStringLiteral("ほかのプログラムが使用中");
    QTest::newRow("EISDIR: a folder") << EISDIR << QStringLiteral("普通のファイルではありません");
    // Opening a pipe for writing without waiting fails with ENXIO while nobody reads from it. As
    // with EISDIR, the cause is what sits at the path, not a missing right.
    QTest::newRow("ENXIO: a pipe without a reader") << ENXIO << QStringLiteral("普通のファイルではありません");
    QTest::newRow("EEXIST: the name is taken")
        << EEXIST << QStringLiteral("という名前のファイルかフォルダーがもうあります");
    QTest::newRow("ENOTEMPTY: a folder of the name")
        << ENOTEMPTY << QStringLiteral("という名前のファイルかフォルダーがもうあります");
    QTest::newRow("EFBIG: too large") << EFBIG << QStringLiteral("大きすぎ");
    QTest::newRow("EIO: I/O error") << EIO << QStringLiteral("入出力エラー");
    // The expected number is made from the same constant, so the row holds on systems that number
    // EMLINK differently.
    QTest::newRow("anything else keeps its number") << EMLINK << QStringLiteral("エラー番号 %1").arg(EMLINK);
#endif
}

void TestFileError::systemErrorsReadAsJapanese()
{
    QFETCH(int, code);
    QFETCH(QString, says);
    const FileError error = FileError::fromSystem(code, SomePath);
    // A FileError is true when there is an error, the reverse of SaveResult below, which is true
    // when the save went through.
    QVERIFY(error);
    QVERIFY2(error.message().contains(says), qPrintable(error.message()));
    checkJapanese(error.message(), SomePath);
}

void TestFileError::failuresMetForRealAreNamed_data()
{
    // The situation is the key the test branches on. A new one needs its own branch there, or it
    // falls into the last one and gets the failing rename.
    QTest::addColumn<QString>("situation");
    QTest::addColumn<int>("kind");
    QTest::newRow("missing folder") << QStringLiteral("missing folder") << int(FileError::NoSuchFolder);
    QTest::newRow("read-only folder") << QStringLiteral("read-only folder") << int(FileError::PermissionDenied);
    QTest::newRow("a folder in the file's place") << QStringLiteral("folder") << int(FileError::NotRegularFile);
    QTest::newRow("disk full") << QStringLiteral("disk full") << int(FileError::DiskFull);
    QTest::newRow("read-only file system") << QStringLiteral("read-only") << int(FileError::ReadOnlyFileSystem);
}

void TestFileError::failuresMetForRealAreNamed()
{
    QFETCH(QString, situation);
    QFETCH(int, kind);
    // Declared before the two guards, so it is destroyed after them: neither is still in force
    // when the folder is deleted.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("talvex.db"));
    QString named = path;  // the path the message is about
    std::unique_ptr<ReadOnlyFolder> readOnly;
    std::unique_ptr<InjectedFailure> failure;
    if (situation == u"missing folder") {
        // The message has to name the folder that is missing, not the file. With path
        // ".../gone/talvex.db" and named ".../gone", a message giving the whole path would still
        // contain named, but "talvex.db" would be left over and fail the check for Latin letters.
        named = dir.filePath(QStringLiteral("gone"));
        path = named + QStringLiteral("/talvex.db");
    } else if (situation == u"read-only folder") {
        readOnly = std::make_unique<ReadOnlyFolder>(dir.path());
        if (!readOnly->isReadOnly())
            QSKIP("this file system cannot make a folder read-only");
        named = dir.path();
    } else if (situation == u"folder") {
        QVERIFY(QDir().mkdir(path));
    } else {
        // A full disk or a read-only file system cannot be arranged in a temporary folder, so one
        // system call is made to fail there instead: write with ENOSPC, or rename with EROFS.
        if (!InjectedFailure::available())
            QSKIP("the failure shim is not preloaded");
        failure = situation == u"disk full"
            ? std::make_unique<InjectedFailure>(QStringLiteral("write"), ENOSPC, dir.path())
            : std::make_unique<InjectedFailure>(QStringLiteral("rename"), EROFS, dir.path());
    }

    const SaveResult saved = SaveTextFile(path, {QStringLiteral("一行")});
    QVERIFY(!saved);
    QCOMPARE(int(saved.fileError.kind), kind);
    // The sentence handed to the caller must be the very one the error itself gives, so kind and
    // text cannot drift apart.
    QCOMPARE(saved.error, saved.fileError.message());
    checkJapanese(saved.error, named);
}

namespace {

// Another program holding a file (tests/desktop/windows/fixtures/holdfile.cpp)
// until the holder goes.
struct Holder {
    QProcess process;
    // Returns true once the other process has printed "held". A process that has merely started
    // may not have the file yet, and the test would then race it.
    bool hold(const QString &how, const QString &path)
    {
        // The build has to define HOLDFILE as a string literal on every platform, since this
        // struct is compiled outside Windows too.
        process.start(QStringLiteral(HOLDFILE), {how, QDir::toNativeSeparators(path)});
        return process.waitForStarted() && process.waitForReadyRead(30000) && process.readLine().trimmed() == "held";
    }
    ~Holder()
    {
        // The end of its input is the holder's signal to go. Waiting for it here frees the file
        // before the temporary folder, declared earlier in the test, is removed.
        process.closeWriteChannel();
        process.waitForFinished(30000);
    }
};

}  // namespace

void TestFileError::windowsFailuresAreNamed_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<bool>("reading");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("says");
    QTest::newRow("save over a read-only file")
        << QStringLiteral("read-only attribute") << false << int(FileError::ReadOnlyFile)
        << QStringLiteral("読み取り専用のファイル");
    // The save row checks the whole advice, down to the promise of another try; the read row below
    // checks only the cause.
    QTest::newRow("save over a file another program has open")
        << QStringLiteral("exclusive") << false << int(FileError::InUse)
        << QStringLiteral("ほかのプログラムが使用中のため、読み書きできませんでした。"
                          "そのプログラムでファイルを閉じてください。\n"
                          "次に変更したときか終了するときに、もう一度保存します。");
    QTest::newRow("read of a file another program has open")
        << QStringLiteral("exclusive") << true << int(FileError::InUse) << QStringLiteral("ほかのプログラムが使用中");
    QTest::newRow("save under too long a name")
        << QStringLiteral("long name") << false << int(FileError::PathTooLong) << QStringLiteral("長すぎる");
    QTest::newRow("read under too long a name")
        << QStringLiteral("long name") << true << int(FileError::PathTooLong) << QStringLiteral("長すぎる");
}

void TestFileError::windowsFailuresAreNamed()
{
#ifndef Q_OS_WIN
    QSKIP("Windows' own file errors");
#else
    QFETCH(QString, situation);
    QFETCH(bool, reading);
    QFETCH(int, kind);
    QFETCH(QString, says);
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("talvex.db"));
    // Written as raw bytes, bypassing SaveTextFile, so the comparison at the end shows any change,
    // even in line ends or encoding.
    const QByteArray before = "97/01/01\t--/--/--\t\x81\x7c\x81\x7c\tx\r\n";
    // The file closes as the lambda returns, so no handle of this process is in the holder's way.
    auto writeBefore = [&] {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(before) == before.size();
    };
    Holder holder;
    if (situation == u"long name") {
        // One name of 300 characters is over the 255 Windows allows for a single part of a path,
        // so no way of writing the path helps. pathPastWindowsLimitWorks differs: there each part
        // is short and only the whole is long.
        path = dir.filePath(QString(300, u'あ'));
    } else {
        // The content has to be in place first: once the file is read-only or held, it can no
        // longer be written.
        QVERIFY(writeBefore());
        if (situation == u"read-only attribute")
            QVERIFY(::SetFileAttributesW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16()),
                                         FILE_ATTRIBUTE_READONLY));
        else
            QVERIFY2(holder.hold(situation, path), "the holder holds the file");
    }

    FileError why;
    QString error;
    if (reading) {
        const TextFileContents read = ReadTextFile(path);
        why = read.fileError;
        error = read.error;
    } else {
        const SaveResult saved = SaveTextFile(path, {QStringLiteral("一行")});
        why = saved.fileError;
        error = saved.error;
    }
    QCOMPARE(int(why.kind), kind);
    QVERIFY2(error.contains(says), qPrintable(error));
    // About the file itself, not its folder.
    checkJapanese(error, path);
    // No file could be made under that name, so there is no content to compare.
    if (situation == u"long name")
        return;

    // Nothing was lost, and nothing was left beside it.
    ::SetFileAttributesW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16()),
                         FILE_ATTRIBUTE_NORMAL);
    holder.process.closeWriteChannel();
    // waitForFinished returns false for a process that is not running, as in the read-only row,
    // where no holder was started; hence the check of the state first.
    QVERIFY(holder.process.state() == QProcess::NotRunning || holder.process.waitForFinished(30000));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    file.close();
    // Hidden files are listed too, so a temporary file left by the failed save would show up here.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("talvex.db")});
    // Once the other program lets go, the next save goes through.
    QVERIFY(SaveTextFile(path, {QStringLiteral("一行")}));
#endif
}

void TestFileError::pathPastWindowsLimitWorks()
{
    // Windows' old limit of 260 characters for a whole path holds a data
    // folder deep in the tree no more than anywhere else.
    QTemporaryDir dir;
    // Each turn adds 34 characters: a slash, 13 Japanese ones and 20 x. A temporary path of 40
    // grows to 312 in eight turns, while each added name stays at 33.
    QString folder = dir.path();
    while (folder.size() < 300)
        folder += QStringLiteral("/とても長いフォルダーの名前") + QString(20, u'x');
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/talvex.db");
    const SaveResult saved = SaveTextFile(path, {QStringLiteral("一行"), QStringLiteral("二行")});
    QVERIFY2(saved, qPrintable(saved.error));
    // The second save meets an existing file, so replacing is tried at this length as well as
    // creating. Going from two lines to one also shows that nothing of the first save remains.
    const SaveResult again = SaveTextFile(path, {QStringLiteral("一行")});
    QVERIFY2(again, qPrintable(again.error));
    const TextFileContents read = ReadTextFile(path);
    QVERIFY2(read.complete, qPrintable(read.error));
    QCOMPARE(read.lines, QStringList{QStringLiteral("一行")});
}

QTEST_GUILESS_MAIN(TestFileError)
#include "test_fileerror.moc"
