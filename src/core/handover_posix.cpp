/*
 * Carries one fixed request from a later start to the running copy over a Unix stream socket.
 * listen() binds a socket in the folder PrivateRuntimeFolder() picks and returns its path, which
 * SendHandOver() takes as the holder's address. On the listening side a notifier accepts clients,
 * a Connection gathers the bytes of each, and a complete request becomes raiseRequested(). Both
 * ends check the peer with sameUser() first. listen() must be called with the folder lock held,
 * because it removes whatever socket file already bears its name.
 */
#include "core/handover.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr char RaiseRequest[] = "raise\n";

bool privateFolder(const QByteArray &path)
{
    // lstat() does not follow a link, so a link to a folder is refused. Any right for group or
    // others fails as well: 0750 & 077 leaves 050.
    struct stat st;
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()
        && (st.st_mode & 077) == 0;
}

bool sameUser(int fd)
{
    // The kernel fills in these ids, not the peer. On the connecting side they are those of the
    // process that called listen().
    struct ucred peer = {};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

bool toAddress(const QByteArray &path, sockaddr_un *address)
{
    *address = {};
    address->sun_family = AF_UNIX;
    // A path that fills the whole field is refused too, so that a zero byte from the clearing
    // above still ends it.
    if (path.isEmpty() || size_t(path.size()) >= sizeof address->sun_path)
        return false;
    std::memcpy(address->sun_path, path.constData(), size_t(path.size()));
    return true;
}

QString lastError()
{
    return QString::fromLocal8Bit(strerror(errno));
}

// A connection from a later start, read until its request is complete.
class Connection final : public QObject {
public:
    Connection(int fd, HandOverListener *listener) : QObject(listener), m_fd(fd), m_notifier(fd, QSocketNotifier::Read)
    {
        connect(&m_notifier, &QSocketNotifier::activated, this, [this, listener] {
            char bytes[16];
            const ssize_t count = ::read(m_fd, bytes, sizeof bytes);
            // Nothing to read yet, or a signal came in between: the connection stays for the next
            // activation.
            if (count < 0 && (errno == EAGAIN || errno == EINTR))
                return;
            if (count > 0)
                m_request.append(bytes, count);
            // A stream may deliver the request in pieces, so what has gathered is compared: "rai"
            // and then "se\n" match on the second read. "raise\nx" matches nothing and is dropped
            // below.
            if (m_request == RaiseRequest)
                Q_EMIT listener->raiseRequested();
            // The size without the terminating zero is 6 bytes. A count of 0 means the other side
            // has closed. Deletion is put off because this runs inside a signal of m_notifier, a
            // member of the object.
            if (count <= 0 || m_request.size() >= qsizetype(sizeof RaiseRequest - 1))
                deleteLater();
        });
    }
    ~Connection() override { ::close(m_fd); }

private:
    int m_fd;
    QSocketNotifier m_notifier;
    QByteArray m_request;
};

}  // namespace

struct HandOverListener::Impl {
    int fd = -1;
    QByteArray path;
    std::unique_ptr<QSocketNotifier> notifier;
};

HandOverListener::HandOverListener(QObject *parent) : QObject(parent), d(std::make_unique<Impl>()) {}

HandOverListener::~HandOverListener()
{
    // After a failed listen() the path may be set while fd is -1; no socket of ours is bound
    // there, so nothing is unlinked.
    if (d->fd < 0)
        return;
    // The notifier goes first, as it must not watch a descriptor that is already closed.
    d->notifier.reset();
    ::close(d->fd);
    ::unlink(d->path.constData());
}

QByteArray HandOverListener::listen(const QString &name)
{
    // A socket's path has room for about a hundred bytes: where the
    // temporary folder's path is longer, the system's own /tmp.
    sockaddr_un address;
    bool fits = false;
    for (const QString &temporary : {QDir::tempPath(), QStringLiteral("/tmp")}) {
        const QString folder = PrivateRuntimeFolder(temporary);
        if (folder.isEmpty()) {
            m_problem = QStringLiteral("no private runtime folder");
            return {};
        }
        d->path = QFile::encodeName(folder + u'/' + name + QStringLiteral(".socket"));
        if ((fits = toAddress(d->path, &address)))
            break;
    }
    if (!fits) {
        m_problem = QStringLiteral("the socket's path is too long: %1").arg(QFile::decodeName(d->path));
        return {};
    }
    d->fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    // What is left there is a dead copy's: the live one would hold the lock.
    ::unlink(d->path.constData());
    if (d->fd < 0 || ::bind(d->fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::listen(d->fd, 8) != 0) {
        // The message is built before close(), which could change errno.
        m_problem = QStringLiteral("cannot listen on %1: %2").arg(QFile::decodeName(d->path), lastError());
        if (d->fd >= 0)
            ::close(d->fd);
        d->fd = -1;
        return {};
    }
    d->notifier = std::make_unique<QSocketNotifier>(d->fd, QSocketNotifier::Read);
    connect(d->notifier.get(), &QSocketNotifier::activated, this, [this] {
        int client;
        // One activation may stand for several waiting clients. The listening socket is
        // non-blocking, so accept4() fails once none is left and the loop ends.
        while ((client = ::accept4(d->fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK)) >= 0) {
            // Another user is never listened to, whatever the folder's rights.
            if (sameUser(client))
                new Connection(client, this);
            else
                ::close(client);
        }
    });
    return d->path;
}

bool SendHandOver(const FolderLock::Holder &holder)
{
    sockaddr_un address;
    if (!toAddress(holder.address, &address))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // The socket must be the user's own, or a squatter would take the request.
    const bool sent = ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 && sameUser(fd)
        && ::write(fd, RaiseRequest, sizeof RaiseRequest - 1) == ssize_t(sizeof RaiseRequest - 1);
    ::close(fd);
    return sent;
}

QString PrivateRuntimeFolder(const QString &temporaryFolder)
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && privateFolder(runtime))
        return QFile::decodeName(runtime);
    // A folder of our own in the temporary folder; where someone else has
    // taken its name, a fresh one (the lock file tells later starts where).
    const QByteArray stem = QFile::encodeName(temporaryFolder) + "/talvex-runtime-" + QByteArray::number(::geteuid());
    ::mkdir(stem.constData(), S_IRWXU);
    // The result of mkdir() is not looked at, since the folder usually exists from an earlier
    // start. The check below decides, and tightens a folder of our own that is too open, such as
    // 0755.
    struct stat st;
    if (::lstat(stem.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()
        && ((st.st_mode & 077) == 0 || ::chmod(stem.constData(), S_IRWXU) == 0))
        return QFile::decodeName(stem);
    // mkdtemp() fills in the X's with an unused name and creates the folder for the owner alone.
    QByteArray fresh = stem + "-XXXXXX";
    if (::mkdtemp(fresh.data()))
        return QFile::decodeName(fresh);
    return {};
}
