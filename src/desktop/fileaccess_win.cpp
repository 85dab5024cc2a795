#include "desktop/fileaccess.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "desktop/windows/win32.h"
#include <io.h>

// On Windows QSaveFile does the replacing (a temporary file, then
// MoveFileEx), with what Qt 6.4 leaves out added: commit() does not check the
// flush of the last buffered block, so it is flushed and checked first, and
// the file is flushed to disk before the rename.

namespace {

FileError lastError(const QString &path)
{
    const DWORD code = ::GetLastError();
    return code == ERROR_SUCCESS ? FileError{FileError::IoError, path, 0} : FileError::fromSystem(int(code), path);
}

FileError checkRegularOrMissing(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return {FileError::NotRegularFile, path, 0};
    return {};
}

// Flushes a file that is already written, through a handle of its own.
FileError flushToDisk(const QString &path)
{
    const QString native = QDir::toNativeSeparators(path);
    const HANDLE handle = ::CreateFileW(reinterpret_cast<const wchar_t *>(native.utf16()), GENERIC_WRITE,
                                        FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return lastError(path);
    const bool flushed = ::FlushFileBuffers(handle);
    const FileError error = flushed ? FileError{} : lastError(path);
    if (!::CloseHandle(handle) && !error)
        return lastError(path);
    return error;
}

}  // namespace

FileError OpenRegularFile(QFile &file, const QString &path)
{
    if (const FileError error = checkRegularOrMissing(path))
        return error;
    file.setFileName(path);
    ::SetLastError(ERROR_SUCCESS);
    if (!file.open(QIODevice::ReadOnly))
        return lastError(path);
    return {};
}

struct FileReplacement::Impl {
    QSaveFile file;
    QString path;
};

FileReplacement::FileReplacement(const QString &path) : d(std::make_unique<Impl>())
{
    d->path = path;
    d->file.setFileName(path);
}

FileReplacement::~FileReplacement()
{
    if (d->file.isOpen())
        d->file.cancelWriting();
}

FileError FileReplacement::open()
{
    if (const FileError error = checkRegularOrMissing(d->path))
        return error;
    ::SetLastError(ERROR_SUCCESS);
    if (!d->file.open(QIODevice::WriteOnly))
        return lastError(QFileInfo(d->path).absolutePath());
    return {};
}

FileError FileReplacement::write(QByteArrayView bytes)
{
    ::SetLastError(ERROR_SUCCESS);
    if (d->file.write(bytes.data(), bytes.size()) != bytes.size())
        return lastError(d->path);
    return {};
}

FileError FileReplacement::commit()
{
    ::SetLastError(ERROR_SUCCESS);
    if (!d->file.flush())
        return lastError(d->path);
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(d->file.handle()));
    if (handle == INVALID_HANDLE_VALUE || !::FlushFileBuffers(handle))
        return lastError(d->path);
    if (!d->file.commit())
        return lastError(d->path);
    return {};
}

FileError SetAsideUnreadable(const QString &path, QString *keptAs)
{
    keptAs->clear();
    if (!QFileInfo::exists(path))
        return {};
    if (const FileError error = checkRegularOrMissing(path))
        return error;
    const QString stem = path + QStringLiteral(".unreadable-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int n = 1;; ++n) {
        const QString candidate = n == 1 ? stem : stem + QLatin1Char('-') + QString::number(n);
        if (QFileInfo::exists(candidate))
            continue;
        // CopyFileW with bFailIfExists never replaces a file.
        const QString from = QDir::toNativeSeparators(path);
        const QString to = QDir::toNativeSeparators(candidate);
        if (!::CopyFileW(reinterpret_cast<const wchar_t *>(from.utf16()), reinterpret_cast<const wchar_t *>(to.utf16()),
                         TRUE)) {
            if (::GetLastError() == ERROR_FILE_EXISTS)
                continue;
            return lastError(candidate);
        }
        // The save replaces the original next: the copy reaches the disk first.
        if (const FileError error = flushToDisk(candidate)) {
            ::DeleteFileW(reinterpret_cast<const wchar_t *>(to.utf16()));
            return error;
        }
        *keptAs = candidate;
        return {};
    }
}
