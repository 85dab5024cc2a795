#include "core/fileaccess.h"
#include "core/textfile.h"
#include "support/filebytes.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "core/win32.h"
#include <aclapi.h>

// A link named as a data file on Windows, as on POSIX systems: a save writes
// through it only to a regular file of the user's own, and refuses it where
// it leads anywhere else; the link itself stays as it is either way.
class TestWindowsLinks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void linkIsWrittenThroughOnlyToTheUsersOwnFile();
    void linkToSomethingElseIsRefused_data();
    void linkToSomethingElseIsRefused();
    void unreadableFileBehindALinkIsSetAsideBesideIt();
    void folderDeepInTheTreeIsMade();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {

const QByteArray Before("97/01/01\t--/--/--\t\x81\x7c\x81\x7c\tx\r\n");

std::wstring wide(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

bool underWine()
{
    return ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

// The POSIX path wine keeps a Windows path at; empty elsewhere.
QByteArray unixPathOf(const QString &path)
{
    using UnixFileName = char *(CDECL *)(const wchar_t *);
    const auto unixFileName = reinterpret_cast<UnixFileName>(
        reinterpret_cast<void *>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    char *name = unixFileName ? unixFileName(wide(path).c_str()) : nullptr;
    if (!name)
        return {};
    const QByteArray out(name);
    ::HeapFree(::GetProcessHeap(), 0, name);
    return out;
}

// Starts one of the system's own POSIX programs under wine, which runs it as
// it is (and cannot wait for its end: the caller waits for what it does).
void runUnixProgram(const QString &program, const QList<QByteArray> &arguments)
{
    std::wstring command = L"\"" + wide(program) + L"\"";
    for (const QByteArray &argument : arguments)
        command += L" \"" + QString::fromUtf8(argument).toStdWString() + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!::CreateProcessW(wide(program).c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &process))
        return;
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
}

// The path the system reaches link's file by.
QString reachedThrough(const QString &link)
{
    const HANDLE file = ::CreateFileW(wide(link).c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    wchar_t buffer[1024];
    const DWORD length = ::GetFinalPathNameByHandleW(file, buffer, 1024, 0);
    ::CloseHandle(file);
    QString reached = QString::fromWCharArray(buffer, int(length));
    if (reached.startsWith(QLatin1String("\\\\?\\")))
        reached = reached.mid(4);
    return QDir::fromNativeSeparators(reached);
}

// A link at link to target, the way this system makes one: a symbolic link
// where Windows lets the user make it, a POSIX link under wine (which
// follows it without a reparse point, as it does every POSIX link).
bool makeLink(const QString &link, const QString &target, bool folder)
{
    const DWORD flags = (folder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0) | 0x2;  // ALLOW_UNPRIVILEGED_CREATE
    if (::CreateSymbolicLinkW(wide(link).c_str(), wide(target).c_str(), flags)) {
        const DWORD attributes = ::GetFileAttributesW(wide(link).c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
            return true;
        ::DeleteFileW(wide(link).c_str());
    }
    if (!underWine())
        return false;
    runUnixProgram(QStringLiteral("Z:/bin/ln"), {"-s", unixPathOf(target), unixPathOf(link)});
    return QTest::qWaitFor([&] { return reachedThrough(link).compare(target, Qt::CaseInsensitive) == 0; }, 5000);
}

// Whether the user owns path.
bool ownedByUser(const QString &path)
{
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    std::wstring name = wide(path);
    if (::GetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                                nullptr, &descriptor)
        != ERROR_SUCCESS)
        return false;
    HANDLE token = nullptr;
    bool own = false;
    alignas(TOKEN_USER) BYTE user[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
    DWORD size = 0;
    if (::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) {
        own = ::GetTokenInformation(token, TokenUser, user, sizeof user, &size)
            && ::EqualSid(reinterpret_cast<TOKEN_USER *>(user)->User.Sid, owner);
        ::CloseHandle(token);
    }
    ::LocalFree(descriptor);
    return own;
}

// Gives path to another user: under wine, as root, the POSIX owner nobody.
bool giveAway(const QString &path)
{
    if (underWine())
        runUnixProgram(QStringLiteral("Z:/bin/chown"), {"nobody", unixPathOf(path)});
    return QTest::qWaitFor([&] { return !ownedByUser(path); }, 5000);
}

}  // namespace

void TestWindowsLinks::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestWindowsLinks::linkIsWrittenThroughOnlyToTheUsersOwnFile()
{
    QVERIFY(QDir().mkpath(path(QStringLiteral("elsewhere"))));
    const QString target = path(QStringLiteral("elsewhere/log.db"));
    QVERIFY(writeBytes(target, Before));
    if (!makeLink(path(QStringLiteral("talvex.db")), target, false))
        QSKIP("this system lets the user make no links");

    const SaveResult saved = SaveTextFile(path(QStringLiteral("talvex.db")), {QStringLiteral("一行")});
    QVERIFY2(saved, qPrintable(saved.error));
    QCOMPARE(readBytes(target), QByteArray("\x88\xea\x8d\x73\r\n"));  // 一行 in code page 932, as iconv has it
    // The link still leads there, and nothing was left beside either.
    QCOMPARE(reachedThrough(path(QStringLiteral("talvex.db"))).toLower(), target.toLower());
    QCOMPARE(QDir(path(QStringLiteral("elsewhere"))).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("log.db")});
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("talvex.db")});
    QCOMPARE(ReadTextFile(path(QStringLiteral("talvex.db"))).lines, QStringList{QStringLiteral("一行")});
}

void TestWindowsLinks::linkToSomethingElseIsRefused_data()
{
    QTest::addColumn<QString>("leadsTo");
    QTest::newRow("another user's file") << QStringLiteral("foreign");
    QTest::newRow("a folder") << QStringLiteral("folder");
    QTest::newRow("nothing") << QStringLiteral("missing");
}

void TestWindowsLinks::linkToSomethingElseIsRefused()
{
    QFETCH(QString, leadsTo);
    const QString target = path(QStringLiteral("target"));
    if (leadsTo == u"folder")
        QVERIFY(QDir().mkpath(target));
    else if (leadsTo == u"foreign")
        QVERIFY(writeBytes(target, Before));
    if (leadsTo == u"missing" && underWine())
        QSKIP("wine shows a link that leads nowhere as no file at all");
    const QString link = path(QStringLiteral("talvex.db"));
    if (!makeLink(link, target, leadsTo == u"folder"))
        QSKIP("this system lets the user make no links");
    if (leadsTo == u"foreign" && !giveAway(target))
        QSKIP("a file can be given to another user only as an administrator (or as root under wine)");

    const SaveResult saved = SaveTextFile(link, {QStringLiteral("一行")});
    QVERIFY(!saved);
    QCOMPARE(saved.fileError.kind, FileError::ForeignLink);
    QVERIFY2(saved.error.contains(QDir::toNativeSeparators(link)), qPrintable(saved.error));
    // Nothing was written, and the link was not replaced by a file.
    if (leadsTo == u"foreign")
        QCOMPARE(readBytes(target), Before);
    if (leadsTo != u"missing")
        QCOMPARE(reachedThrough(link).toLower(), target.toLower());
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(),
             leadsTo == u"missing" ? 1 : 2);
}

void TestWindowsLinks::unreadableFileBehindALinkIsSetAsideBesideIt()
{
    QVERIFY(QDir().mkpath(path(QStringLiteral("elsewhere"))));
    const QString target = path(QStringLiteral("elsewhere/log.db"));
    const QByteArray damaged("97/01/01\t--/--/--\t\x81\x7c\x81\x7c\t\x81\r\n");  // a lead byte cut short
    QVERIFY(writeBytes(target, damaged));
    if (!makeLink(path(QStringLiteral("talvex.db")), target, false))
        QSKIP("this system lets the user make no links");

    QString keptAs;
    QVERIFY(!SetAsideUnreadable(path(QStringLiteral("talvex.db")), &keptAs));
    QCOMPARE(QFileInfo(keptAs).absolutePath().toLower(), path(QStringLiteral("elsewhere")).toLower());
    QVERIFY2(QFileInfo(keptAs).fileName().startsWith(QStringLiteral("log.db.unreadable-")), qPrintable(keptAs));
    QCOMPARE(readBytes(keptAs), damaged);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("talvex.db")});
}

void TestWindowsLinks::folderDeepInTheTreeIsMade()
{
    // Past the 248 characters a folder's path may have in Windows' plain
    // calls, and by a relative path with Qt's separators.
    QString folder = m_dir->path();
    while (folder.size() < 400)
        folder += QStringLiteral("/とても長いフォルダーの名前") + QString(20, u'x');
    const FileError made = MakeOwnFolder(folder);
    QVERIFY2(!made, qPrintable(made.message()));
    QVERIFY(QFileInfo(folder).isDir());
    const SaveResult saved = SaveTextFile(folder + QStringLiteral("/talvex.db"), {QStringLiteral("一行")});
    QVERIFY2(saved, qPrintable(saved.error));
    QVERIFY(!MakeOwnFolder(folder));  // one that exists is fine

    const QString current = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir->path()));
    const FileError relative = MakeOwnFolder(QStringLiteral("relative/below"));
    QDir::setCurrent(current);
    QVERIFY2(!relative, qPrintable(relative.message()));
    QVERIFY(QFileInfo(path(QStringLiteral("relative/below"))).isDir());
}

QTEST_GUILESS_MAIN(TestWindowsLinks)
#include "test_windowslinks.moc"
