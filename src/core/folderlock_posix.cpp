#include "core/folderlock.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

bool ownRegularFile(const struct stat &st)
{
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

// Puts a fresh lock file of this user's in the place of one that is not
// (another user's file, a link, a folder): where the folder lets us, the
// other thing can never stop this user's palette from starting.
bool replaceForeign(const QString &path)
{
    QByteArray temporary = native(path + QStringLiteral(".XXXXXX"));
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    ::close(fd);
    if (::rename(temporary.constData(), native(path).constData()) == 0)
        return true;
    ::unlink(temporary.constData());
    return false;
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(strerror(error));
}

}  // namespace

void FolderLock::close()
{
    if (m_file >= 0)
        ::close(int(m_file));
    m_file = -1;
    m_held = false;
}

FolderLock::Claim FolderLock::openAndLock()
{
    const QByteArray path = native(m_path);
    // A few rounds: the file may be replaced under us by another copy doing
    // the same.
    for (int round = 0; round < 5; ++round) {
        const int fd
            = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, S_IRUSR | S_IWUSR);
        m_file = fd;
        struct stat st = {};
        if (fd < 0 || ::fstat(fd, &st) != 0 || !ownRegularFile(st)) {
            const int error = errno;
            const bool foreign = ::lstat(path.constData(), &st) == 0 && !ownRegularFile(st);
            close();
            if (foreign && replaceForeign(m_path))
                continue;
            m_problem = foreign ? QStringLiteral("%1 belongs to another user or is not a file").arg(m_path)
                                : QStringLiteral("cannot open %1: %2").arg(m_path, systemError(error));
            return Claim::Unavailable;
        }
        if ((st.st_mode & 07777) != (S_IRUSR | S_IWUSR))
            ::fchmod(fd, S_IRUSR | S_IWUSR);
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK)
                return Claim::HeldByOther;  // the file stays open for holder()
            m_problem = QStringLiteral("cannot lock %1: %2").arg(m_path, systemError(errno));
            close();
            return Claim::Unavailable;
        }
        // The name must still be the file locked: a copy that replaced a
        // foreign file in the meantime holds the one the name now shows.
        struct stat named = {};
        if (::stat(path.constData(), &named) == 0 && named.st_dev == st.st_dev && named.st_ino == st.st_ino)
            return Claim::Held;
        close();
    }
    m_problem = QStringLiteral("%1 keeps changing").arg(m_path);
    return Claim::Unavailable;
}

FolderLock::Holder FolderLock::holder() const
{
    char bytes[1024];
    const ssize_t count = m_file < 0 ? -1 : ::pread(int(m_file), bytes, sizeof bytes, 0);
    return count > 0 ? readHolder(QByteArray(bytes, count)) : Holder{};
}

bool FolderLock::setAddress(const QByteArray &address)
{
    if (!m_held)
        return false;
    const QByteArray text = holderText(address);
    const int fd = int(m_file);
    // Written over the last holder's text, and cut only where that was
    // longer (a holder's text is mostly as long): cutting a file that holds
    // data waits for the file system's journal, which on a busy disk held the
    // start for milliseconds.
    if (::pwrite(fd, text.constData(), size_t(text.size()), 0) != text.size())
        return false;
    struct stat st = {};
    return ::fstat(fd, &st) == 0 && (st.st_size <= text.size() || ::ftruncate(fd, text.size()) == 0);
}
