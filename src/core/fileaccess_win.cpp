#include "core/fileaccess.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include "core/win32.h"
#include <aclapi.h>
#include <fcntl.h>
#include <io.h>

#include <string>

// Written with the system calls themselves rather than QSaveFile: each step
// then gives its own error code, which tells the user what went wrong (a file
// another program has open, a read-only file), and the new file is flushed
// to disk before it takes the old one's place.

namespace {

// The longest name of one file or folder NTFS allows.
constexpr qsizetype LongestName = 255;

// How often, and how far apart, a replacement another handle holds up is
// tried again: a second in all.
constexpr int ReplaceAttempts = 20;
constexpr DWORD ReplaceRetryMs = 50;

// path as the wide-character functions take it: absolute, with the system's
// separators, and marked as a long path where it is one (Qt does the same for
// its own calls), so a data folder deep in the tree works as any other.
std::wstring systemPath(const QString &path)
{
    QString native = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    if (native.size() >= MAX_PATH - 12 && !native.startsWith(QLatin1String("\\\\?\\"))) {
        if (native.startsWith(QLatin1String("\\\\")))
            native = QLatin1String("\\\\?\\UNC\\") + native.mid(2);
        else
            native = QLatin1String("\\\\?\\") + native;
    }
    return native.toStdWString();
}

FileError errorOf(DWORD code, const QString &path)
{
    return code == ERROR_SUCCESS ? FileError{FileError::IoError, path, 0} : FileError::fromSystem(int(code), path);
}

FileError lastError(const QString &path)
{
    return errorOf(::GetLastError(), path);
}

// A name longer than the file system takes: said as such, where the system
// would only say that no such file exists.
FileError checkNameLengths(const QString &path)
{
    const QStringList parts = QFileInfo(path).absoluteFilePath().split(u'/', Qt::SkipEmptyParts);
    for (const QString &part : parts)
        if (part.size() > LongestName)
            return {FileError::PathTooLong, path, 0};
    return {};
}

FileError checkRegularOrMissing(const QString &path)
{
    if (const FileError error = checkNameLengths(path))
        return error;
    const DWORD attributes = ::GetFileAttributesW(systemPath(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)))
        return {FileError::NotRegularFile, path, 0};
    return {};
}

bool hasReadOnlyAttribute(const QString &path)
{
    const DWORD attributes = ::GetFileAttributesW(systemPath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

// Why the file in path could not be replaced when the system said only that
// access was denied: its read-only attribute, another program that has it
// open (no file with an open handle can be replaced), or a permission.
FileError whyNotReplaced(const QString &path)
{
    if (hasReadOnlyAttribute(path))
        return {FileError::ReadOnlyFile, path, int(ERROR_ACCESS_DENIED)};
    const HANDLE probe = ::CreateFileW(systemPath(path).c_str(), GENERIC_READ | DELETE, 0, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE) {
        const DWORD code = ::GetLastError();
        if (code == ERROR_SHARING_VIOLATION)
            return FileError::fromSystem(int(code), path);
        return FileError::fromSystem(int(ERROR_ACCESS_DENIED), path);
    }
    ::CloseHandle(probe);
    return FileError::fromSystem(int(ERROR_ACCESS_DENIED), path);
}

FileError writeAll(HANDLE handle, QByteArrayView bytes, const QString &path)
{
    while (!bytes.isEmpty()) {
        const DWORD chunk = DWORD(std::min<qsizetype>(bytes.size(), qsizetype(1) << 20));
        DWORD written = 0;
        if (!::WriteFile(handle, bytes.data(), chunk, &written, nullptr))
            return lastError(path);
        if (written == 0)
            return errorOf(ERROR_DISK_FULL, path);
        bytes = bytes.sliced(written);
    }
    return {};
}

// Flushes and closes a file written through handle.
FileError flushAndClose(HANDLE handle, const QString &path)
{
    const FileError error = ::FlushFileBuffers(handle) ? FileError{} : lastError(path);
    if (!::CloseHandle(handle) && !error)
        return lastError(path);
    return error;
}

// Closes a handle when it goes out of scope.
struct Handle {
    HANDLE value;
    explicit Handle(HANDLE handle) : value(handle) {}
    ~Handle()
    {
        if (value != INVALID_HANDLE_VALUE)
            ::CloseHandle(value);
    }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    explicit operator bool() const { return value != INVALID_HANDLE_VALUE; }
};

// What a file or folder is, followed through links, for its name, its owner
// and its kind.
HANDLE openToLookAt(const QString &path)
{
    return ::CreateFileW(systemPath(path).c_str(), FILE_READ_ATTRIBUTES | READ_CONTROL,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// The path the system reached handle's file by, in Qt's form (without the
// long-path mark); empty where the file system cannot tell.
QString finalPathOf(HANDLE handle)
{
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetFinalPathNameByHandleW(handle, buffer.data(), DWORD(buffer.size()),
                                                         FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0)
            return {};
        if (length < buffer.size()) {
            QString path = QString::fromWCharArray(buffer.data(), int(length));
            if (path.startsWith(QLatin1String("\\\\?\\UNC\\")))
                path = QLatin1String("\\\\") + path.mid(8);
            else if (path.startsWith(QLatin1String("\\\\?\\")))
                path = path.mid(4);
            return QDir::fromNativeSeparators(path);
        }
        buffer.resize(length + 1);
    }
}

// The reparse tag of what is in path's place, which tells a link from a file
// a program keeps in its own way (a cloud placeholder, say).
DWORD reparseTagOf(const QString &path)
{
    WIN32_FIND_DATAW found;
    const HANDLE search = ::FindFirstFileW(systemPath(path).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    ::FindClose(search);
    return (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ? found.dwReserved0 : 0;
}

// A SID of the process's token: its user, or the owner its new files get
// (the Administrators group for an administrator's elevated programs).
bool tokenHas(TOKEN_INFORMATION_CLASS which, PSID sid)
{
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    alignas(TOKEN_USER) BYTE buffer[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
    DWORD size = 0;
    bool same = false;
    if (::GetTokenInformation(token, which, buffer, sizeof buffer, &size)) {
        const PSID own = which == TokenUser ? reinterpret_cast<TOKEN_USER *>(buffer)->User.Sid
                                            : reinterpret_cast<TOKEN_OWNER *>(buffer)->Owner;
        same = ::EqualSid(own, sid);
    }
    ::CloseHandle(token);
    return same;
}

bool ownedByUser(HANDLE file)
{
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                          &descriptor)
        != ERROR_SUCCESS)
        return false;
    const bool own = owner && (tokenHas(TokenUser, owner) || tokenHas(TokenOwner, owner));
    ::LocalFree(descriptor);
    return own;
}

// The file a save of path writes, as on POSIX systems: path itself, or the
// target of a link in its place where that is a regular file of the user's
// own. A symbolic link shows as a reparse point; a link the system follows
// without one (wine's view of a POSIX link) shows in the path the system
// reaches the file by, which then is not the folder's own name for it.
FileError resolveTarget(const QString &path, QString *target)
{
    *target = QFileInfo(path).absoluteFilePath();
    if (const FileError error = checkNameLengths(path))
        return error;
    const DWORD attributes = ::GetFileAttributesW(systemPath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD code = ::GetLastError();
        return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ? FileError{} : errorOf(code, path);
    }
    // A reparse point whose kind the system does not tell (wine's links to
    // folders) is taken for a link.
    const DWORD tag = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) ? reparseTagOf(path) : 0;
    const bool link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) && (tag == 0 || IsReparseTagNameSurrogate(tag));
    if (!link && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)))
        return {FileError::NotRegularFile, path, 0};
    const Handle file(openToLookAt(path));
    if (!file)
        return link ? FileError{FileError::ForeignLink, path, 0} : lastError(path);
    const QString reached = finalPathOf(file.value);
    if (!link) {
        // Where the system cannot tell the paths (a folder that cannot be
        // looked at, a file system that keeps no such names), nothing says
        // the file is elsewhere: it is the file in its place.
        const Handle folder(openToLookAt(QFileInfo(*target).absolutePath()));
        QString inPlace = folder ? finalPathOf(folder.value) : QString();
        if (reached.isEmpty() || inPlace.isEmpty())
            return {};
        if (!inPlace.endsWith(u'/'))
            inPlace += u'/';
        inPlace += QFileInfo(*target).fileName();
        if (reached.compare(inPlace, Qt::CaseInsensitive) == 0)
            return {};
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (reached.isEmpty() || !::GetFileInformationByHandle(file.value, &info)
        || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || ::GetFileType(file.value) != FILE_TYPE_DISK
        || !ownedByUser(file.value))
        return {FileError::ForeignLink, path, 0};
    *target = reached;
    return {};
}

// A new file of the given name, never one that exists.
HANDLE createNew(const QString &path)
{
    return ::CreateFileW(systemPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
}

}  // namespace

FileError OpenRegularFile(QFile &file, const QString &path)
{
    if (const FileError error = checkRegularOrMissing(path))
        return error;
    // Others may read and write it meanwhile, as with any file a program
    // reads; a program that shares it with no one gives a sharing violation.
    const HANDLE handle
        = ::CreateFileW(systemPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return lastError(path);
    const int fd = ::_open_osfhandle(intptr_t(handle), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        ::CloseHandle(handle);
        return {FileError::Other, path, 0};
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::_close(fd);
        return {FileError::Other, path, 0};
    }
    return {};
}

FileError ReadBlock(QFile &file, qint64 max, QByteArray *block, const QString &path)
{
    ::SetLastError(ERROR_SUCCESS);
    *block = file.read(max);
    if (file.error() == QFileDevice::NoError)
        return {};
    return lastError(path);
}

struct FileReplacement::Impl {
    QString path;
    QString target;
    QString temporary;
    HANDLE handle = INVALID_HANDLE_VALUE;
};

FileReplacement::FileReplacement(const QString &path) : d(std::make_unique<Impl>())
{
    d->path = QFileInfo(path).absoluteFilePath();
    d->target = d->path;
}

FileReplacement::~FileReplacement()
{
    if (d->handle != INVALID_HANDLE_VALUE)
        ::CloseHandle(d->handle);
    if (!d->temporary.isEmpty())
        ::DeleteFileW(systemPath(d->temporary).c_str());
}

FileError FileReplacement::open()
{
    if (const FileError error = resolveTarget(d->path, &d->target))
        return error;
    // Windows would refuse only the final rename; said before anything is
    // written, about the file itself.
    if (hasReadOnlyAttribute(d->target))
        return {FileError::ReadOnlyFile, d->target, int(ERROR_ACCESS_DENIED)};
    const QString folder = QFileInfo(d->target).absolutePath();
    // In the same folder (a rename never crosses volumes), named after the
    // file with a leading dot, as on POSIX systems, so it is plain what a
    // leftover one belongs to and the sweep at start knows it from a copy the
    // user made, such as talvex.db.backup (core/leftovers.h).
    static constexpr char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString name = folder + QStringLiteral("/.") + QFileInfo(d->target).fileName() + QLatin1Char('.');
        for (int i = 0; i < 6; ++i)
            name += QLatin1Char(Letters[QRandomGenerator::global()->bounded(int(sizeof Letters - 1))]);
        d->handle = createNew(name);
        if (d->handle != INVALID_HANDLE_VALUE) {
            d->temporary = name;
            return {};
        }
        const DWORD code = ::GetLastError();
        if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS)
            return errorOf(code, folder);
    }
    return errorOf(ERROR_FILE_EXISTS, folder);
}

FileError FileReplacement::write(QByteArrayView bytes)
{
    return writeAll(d->handle, bytes, d->target);
}

FileError FileReplacement::commit()
{
    const HANDLE handle = std::exchange(d->handle, INVALID_HANDLE_VALUE);
    if (const FileError error = flushAndClose(handle, d->target))
        return error;
    // A file with an open handle cannot be replaced. A scanner or an indexer
    // that opens the file for a moment (or the other half of a save under
    // way) lets go soon: the rename is tried again for up to a second before
    // the user is told.
    for (int attempt = 0;; ++attempt) {
        if (::MoveFileExW(systemPath(d->temporary).c_str(), systemPath(d->target).c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            break;
        const DWORD code = ::GetLastError();
        const bool held = code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION;
        if (held && attempt < ReplaceAttempts && !hasReadOnlyAttribute(d->target)) {
            ::Sleep(ReplaceRetryMs);
            continue;
        }
        return code == ERROR_ACCESS_DENIED ? whyNotReplaced(d->target) : errorOf(code, d->target);
    }
    d->temporary.clear();
    return {};
}

FileError SetAsideUnreadable(const QString &path, QString *keptAs)
{
    keptAs->clear();
    QString target;
    if (const FileError error = resolveTarget(path, &target))
        return error;
    if (!QFileInfo::exists(target))
        return {};
    // Beside the file the save replaces: where a link leads.
    const QString stem = target + QStringLiteral(".unreadable-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int n = 1;; ++n) {
        const QString candidate = n == 1 ? stem : stem + QLatin1Char('-') + QString::number(n);
        if (QFileInfo::exists(candidate))
            continue;
        // CopyFileW with bFailIfExists never replaces a file.
        if (!::CopyFileW(systemPath(target).c_str(), systemPath(candidate).c_str(), TRUE)) {
            if (::GetLastError() == ERROR_FILE_EXISTS)
                continue;
            return lastError(candidate);
        }
        // The save replaces the original next: the copy reaches the disk first.
        const HANDLE copy = ::CreateFileW(systemPath(candidate).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        const FileError error = copy == INVALID_HANDLE_VALUE ? lastError(candidate) : flushAndClose(copy, candidate);
        if (error) {
            ::DeleteFileW(systemPath(candidate).c_str());
            return error;
        }
        *keptAs = candidate;
        return {};
    }
}

FileError MakeOwnFolder(const QString &folder)
{
    const QString parent = QFileInfo(folder).absolutePath();
    if (parent != folder && !QFileInfo(parent).isDir())
        if (const FileError error = MakeOwnFolder(parent))
            return error;
    // A folder under the user's own takes the user's own access list. Named
    // as every call here names a path, so a folder deep in the tree is made
    // as any other.
    if (::CreateDirectoryW(systemPath(folder).c_str(), nullptr))
        return {};
    const DWORD code = ::GetLastError();
    if (code == ERROR_ALREADY_EXISTS && QFileInfo(folder).isDir())
        return {};
    // A file by the folder's name: a part of the path is no folder.
    if (code == ERROR_ALREADY_EXISTS)
        return {FileError::NoSuchFolder, folder, int(ERROR_DIRECTORY)};
    return errorOf(code, folder);
}

namespace {

bool moveFolder(const QString &from, const QString &to)
{
    return ::MoveFileExW(systemPath(from).c_str(), systemPath(to).c_str(), MOVEFILE_WRITE_THROUGH);
}

// The name the folder holds path's entry under, in its own letter case.
QString nameOnDisk(const QString &path)
{
    WIN32_FIND_DATAW found;
    const HANDLE search = ::FindFirstFileW(systemPath(path).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return {};
    ::FindClose(search);
    return QString::fromWCharArray(found.cFileName);
}

}  // namespace

FileError RenameFolder(const QString &from, const QString &to)
{
    // Never over anything of the new name; a name that differs in letter
    // case alone names the folder itself, which takes it.
    if (!moveFolder(from, to)) {
        const DWORD code = ::GetLastError();
        return errorOf(code, code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS ? to : from);
    }
    // A file system that keeps the old letter case at such a rename (wine's
    // view of a POSIX one) takes the new one by way of a name of its own.
    const QString name = QFileInfo(to).fileName();
    if (QFileInfo(from).fileName().compare(name, Qt::CaseInsensitive) != 0 || nameOnDisk(to) == name)
        return {};
    const QString between = QFileInfo(to).absolutePath() + u'/' + PassingFolderName(name);
    if (!moveFolder(to, between))
        return lastError(from);
    if (!moveFolder(between, to)) {
        const FileError error = lastError(to);
        moveFolder(between, from);
        return error;
    }
    return {};
}

std::optional<FileStamp> StampOf(const QString &path)
{
    const Handle handle(::CreateFileW(systemPath(path).c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info;
    if (!handle || !::GetFileInformationByHandle(handle.value, &info))
        return std::nullopt;
    auto wide = [](DWORD high, DWORD low) { return (quint64(high) << 32) | low; };
    // Hundreds of nanoseconds since 1601 as nanoseconds since 1970; Windows
    // keeps no change time apart from the write time.
    constexpr qint64 From1601To1970 = 116444736000000000;
    const qint64 written
        = (qint64(wide(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime)) - From1601To1970)
        * 100;
    return FileStamp{qint64(wide(info.nFileSizeHigh, info.nFileSizeLow)), written, written, info.dwVolumeSerialNumber,
                     wide(info.nFileIndexHigh, info.nFileIndexLow)};
}
