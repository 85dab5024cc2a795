#include "core/fileaccess.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Written with the system calls themselves rather than QSaveFile: each step
// then gives its own error number (to tell the user what failed), the
// temporary file can be synced before the rename, and the folder after it.

namespace {

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

FileError lastError(const QString &path)
{
    return FileError::fromSystem(errno, path);
}

QString folderOf(const QString &path)
{
    return QFileInfo(path).absolutePath();
}

// The file a save of path writes: path itself, or the target of a link in
// its place where that is a regular file of the user's own.
FileError resolveTarget(const QString &path, QString *target)
{
    struct stat st;
    *target = path;
    if (::lstat(native(path).constData(), &st) != 0)
        return errno == ENOENT ? FileError{} : lastError(path);
    if (S_ISREG(st.st_mode))
        return {};
    if (!S_ISLNK(st.st_mode))
        return {FileError::NotRegularFile, path, 0};
    char resolved[PATH_MAX];
    if (::stat(native(path).constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()
        || !::realpath(native(path).constData(), resolved))
        return {FileError::ForeignLink, path, 0};
    *target = QFile::decodeName(resolved);
    return {};
}

int openFolder(const QString &folder)
{
    return ::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// After a rename or a link, so that the new name survives a power cut. A
// file system that cannot sync a folder (EINVAL) keeps its names its own way.
FileError syncFolder(const QString &folder)
{
    const int fd = openFolder(folder);
    if (fd < 0)
        return lastError(folder);
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    const FileError error = synced ? FileError{} : lastError(folder);
    ::close(fd);
    return error;
}

// A step after which the folder is synced.
enum class Step { Saved, Kept, Made };

// The sync after a step that has happened already, on path: a failure
// cannot undo the step, so the step is no failure; only whether a power cut
// now would keep it is in doubt, and standard error says so.
void syncFolderAfter(const QString &folder, const QString &path, Step step)
{
    const FileError error = syncFolder(folder);
    if (!error)
        return;
    const QString done = step == Step::Saved ? QStringLiteral("保存しました")
        : step == Step::Kept                 ? QStringLiteral("残しました")
                                             : QStringLiteral("作りました");
    const QString text = QStringLiteral("「%1」は%2が、フォルダーをディスクに同期できませんでした。"
                                        "すぐに電源が切れると、前の状態に戻ることがあります。%3")
                             .arg(QDir::toNativeSeparators(path), done, error.message());
    qWarning("talvex: %s", qUtf8Printable(text));
}

FileError writeAll(int fd, QByteArrayView bytes, const QString &path)
{
    const char *data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return lastError(path);
        }
        if (n == 0)
            return {FileError::IoError, path, 0};
        data += n;
        left -= n;
    }
    return {};
}

// Syncs and closes fd, each checked; fd is closed either way.
FileError syncAndClose(int fd, const QString &path)
{
    FileError error;
    if (::fsync(fd) != 0)
        error = lastError(path);
    if (::close(fd) != 0 && errno != EINTR && !error)
        error = lastError(path);
    return error;
}

}  // namespace

FileError OpenRegularFile(QFile &file, const QString &path)
{
    // Without O_NONBLOCK, opening a named pipe waits for a writer for ever.
    const int fd = ::open(native(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return lastError(path);
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const FileError error = lastError(path);
        ::close(fd);
        return error;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return {FileError::NotRegularFile, path, 0};
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {FileError::Other, path, 0};
    }
    return {};
}

FileError ReadBlock(QFile &file, qint64 max, QByteArray *block, const QString &path)
{
    errno = 0;
    *block = file.read(max);
    if (file.error() == QFileDevice::NoError)
        return {};
    return errno == 0 ? FileError{FileError::IoError, path, 0} : lastError(path);
}

struct FileReplacement::Impl {
    QString path;
    QString target;
    QString temporary;
    int fd = -1;
};

FileReplacement::FileReplacement(const QString &path) : d(std::make_unique<Impl>())
{
    d->path = path;
}

FileReplacement::~FileReplacement()
{
    if (d->fd >= 0)
        ::close(d->fd);
    if (!d->temporary.isEmpty())
        ::unlink(native(d->temporary).constData());
}

FileError FileReplacement::open()
{
    if (const FileError error = resolveTarget(d->path, &d->target))
        return error;
    const QString folder = folderOf(d->target);
    // Hidden, in the same folder (a rename never crosses file systems), and
    // named after the file, so it is plain what a leftover one belongs to.
    QByteArray name
        = native(folder + QStringLiteral("/.") + QFileInfo(d->target).fileName() + QStringLiteral(".XXXXXX"));
    d->fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (d->fd < 0)
        return lastError(folder);
    d->temporary = QFile::decodeName(name);
    if (::fchmod(d->fd, S_IRUSR | S_IWUSR) != 0)
        return lastError(d->target);
    return {};
}

FileError FileReplacement::write(QByteArrayView bytes)
{
    return writeAll(d->fd, bytes, d->target);
}

FileError FileReplacement::commit()
{
    const int fd = std::exchange(d->fd, -1);
    if (const FileError error = syncAndClose(fd, d->target))
        return error;
    if (::rename(native(d->temporary).constData(), native(d->target).constData()) != 0)
        return lastError(d->target);
    d->temporary.clear();
    syncFolderAfter(folderOf(d->target), d->target, Step::Saved);
    return {};
}

namespace {

// Copies source into a new file keptAs that must not exist yet.
FileError copyNew(const QString &source, const QString &keptAs)
{
    QFile in;
    if (const FileError error = OpenRegularFile(in, source))
        return error;
    const int fd = ::open(native(keptAs).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return lastError(keptAs);
    FileError error;
    for (;;) {
        const QByteArray block = in.read(qint64(1) << 18);
        if (in.error() != QFileDevice::NoError) {
            error = {FileError::IoError, source, 0};
            break;
        }
        if (block.isEmpty())
            break;
        if ((error = writeAll(fd, block, keptAs)))
            break;
    }
    if (error)
        ::close(fd);
    else
        error = syncAndClose(fd, keptAs);
    if (error)
        ::unlink(native(keptAs).constData());
    return error;
}

}  // namespace

FileError SetAsideUnreadable(const QString &path, QString *keptAs)
{
    keptAs->clear();
    QString target;
    if (const FileError error = resolveTarget(path, &target))
        return error;
    struct stat st;
    if (::lstat(native(target).constData(), &st) != 0)
        return errno == ENOENT ? FileError{} : lastError(target);

    const QString stem = target + QStringLiteral(".unreadable-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int n = 1;; ++n) {
        const QString candidate = n == 1 ? stem : stem + QLatin1Char('-') + QString::number(n);
        // A second name for the same bytes: instant, whatever the file
        // holds, and the save's rename leaves it alone. Where the file system
        // has no hard links, a copy.
        if (::link(native(target).constData(), native(candidate).constData()) != 0) {
            if (errno == EEXIST)
                continue;
            const FileError copied = copyNew(target, candidate);
            if (copied.kind == FileError::Exists)
                continue;
            if (copied)
                return copied;
        }
        // Personal data: the kept file is the owner's alone too (the name
        // being replaced goes with the save).
        ::chmod(native(candidate).constData(), S_IRUSR | S_IWUSR);
        *keptAs = candidate;
        syncFolderAfter(folderOf(candidate), candidate, Step::Kept);
        return {};
    }
}

FileError MakeOwnFolder(const QString &folder)
{
    const QString parent = folderOf(folder);
    if (parent != folder && !QFileInfo(parent).isDir())
        if (const FileError error = MakeOwnFolder(parent))
            return error;
    if (::mkdir(native(folder).constData(), S_IRWXU) == 0) {
        syncFolderAfter(parent, folder, Step::Made);
        return {};
    }
    if (errno == EEXIST && QFileInfo(folder).isDir())
        return {};
    // A file by the folder's name: a part of the path is no folder.
    if (errno == EEXIST)
        return {FileError::NoSuchFolder, folder, ENOTDIR};
    return lastError(folder);
}

FileError RenameFolder(const QString &from, const QString &to)
{
    // rename() would put a folder in the place of an empty one: anything of
    // the new name is refused first, unless it is the folder itself (a name
    // that differs in letter case alone, on a file system that ignores it).
    struct stat old, taken;
    if (::lstat(native(from).constData(), &old) != 0)
        return lastError(from);
    if (::lstat(native(to).constData(), &taken) == 0 && (old.st_dev != taken.st_dev || old.st_ino != taken.st_ino))
        return {FileError::Exists, to, EEXIST};
    if (::rename(native(from).constData(), native(to).constData()) != 0) {
        const int code = errno;
        return FileError::fromSystem(code, code == EEXIST || code == ENOTEMPTY ? to : from);
    }
    // The rename is done: a folder that cannot be synced leaves it done.
    syncFolder(folderOf(to));
    return {};
}

std::optional<FileStamp> StampOf(const QString &path)
{
    struct stat st;
    if (::stat(native(path).constData(), &st) != 0)
        return std::nullopt;
    constexpr qint64 Billion = 1000000000;
    return FileStamp{qint64(st.st_size), qint64(st.st_mtim.tv_sec) * Billion + st.st_mtim.tv_nsec,
                     qint64(st.st_ctim.tv_sec) * Billion + st.st_ctim.tv_nsec, quint64(st.st_dev), quint64(st.st_ino)};
}
