#include "app/singleinstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#ifdef TALVEX_LOCAL_SOCKET
#include <QLocalServer>
#include <QLocalSocket>
#endif

namespace {

constexpr char RaiseRequest[] = "raise\n";
// A copy that holds the lock but does not answer yet is starting up.
constexpr int StartUpWaitMs = 10000;
constexpr int AnswerWaitMs = 1000;

QString lockPath(const QString &key)
{
    return QDir::temp().filePath(key + QStringLiteral(".lock"));
}

}  // namespace

QString SingleInstance::keyFor(const QString &dataFolder)
{
    const QFileInfo info(dataFolder);
    QString folder = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
#ifdef Q_OS_WIN
    folder = folder.toLower();
#endif
    // The home folder keeps two users' copies apart in a shared temp folder.
    const QByteArray identity = (QDir::homePath() + u'\n' + folder).toUtf8();
    return QStringLiteral("talvex-")
        + QString::fromLatin1(QCryptographicHash::hash(identity, QCryptographicHash::Sha256).toHex().left(24));
}

SingleInstance::SingleInstance(const QString &dataFolder, QObject *parent)
    : QObject(parent), m_key(keyFor(dataFolder)), m_lock(lockPath(m_key))
{
    // Held for the whole run: never stale by age, only when its owner is gone.
    m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::claim()
{
    const QDeadlineTimer deadline(StartUpWaitMs);
    for (;;) {
        // The socket first: a copy that answers is running, whatever its lock
        // file looks like.
        if (askRunningCopy())
            return false;
        if (m_lock.tryLock(0))
            return listen();
        if (m_lock.error() != QLockFile::LockFailedError) {
            // Not held by anyone: the temp folder cannot take the lock. The
            // palette starts all the same.
            qWarning("Talvex: cannot lock %s", qPrintable(lockPath(m_key)));
            return true;
        }
        if (deadline.hasExpired()) {
            qWarning("Talvex already runs over this data folder but does not answer; this copy ends");
            return false;
        }
        QThread::msleep(100);
    }
}

#ifdef TALVEX_LOCAL_SOCKET

bool SingleInstance::askRunningCopy()
{
    QLocalSocket socket;
    socket.connectToServer(m_key);
    if (!socket.waitForConnected(AnswerWaitMs))
        return false;
    socket.write(RaiseRequest);
    socket.waitForBytesWritten(AnswerWaitMs);
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::listen()
{
    // A socket file left by a copy that died: nobody answered on it.
    QLocalServer::removeServer(m_key);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_key))
        qWarning("Talvex: a later copy cannot reach this one (%s)", qPrintable(m_server->errorString()));
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                while (socket->canReadLine())
                    if (socket->readLine() == RaiseRequest)
                        Q_EMIT raiseRequested();
            });
        }
    });
    return true;
}

#else

bool SingleInstance::askRunningCopy()
{
    return false;
}

bool SingleInstance::listen()
{
    return true;
}

#endif
