/*
 * Decides at start whether this copy runs or hands over to the one holding the data folder. claim
 * tries the lock: with it, or where no lock can be had, answer opens the listener; otherwise
 * handOver keeps asking the holder and retrying the lock until one succeeds or the wait runs out.
 * Requests from later copies then come out as this class's own signals.
 */
#include "app/singleinstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <cstdio>

namespace {

// A holder that has not written its address yet is starting up; one that
// does not take the request is being replaced by its own next start.
constexpr int HandOverWaitMs = 10000;
constexpr int RetryMs = 20;

void warn(const QString &text)
{
    std::fprintf(stderr, "Talvex: %s\n", text.toLocal8Bit().constData());
}

}  // namespace

QString SingleInstance::keyFor(const QString &dataFolder)
{
    const QFileInfo info(dataFolder);
    // canonicalFilePath resolves links, so two paths to one folder give one key, but it is empty
    // for a folder that does not exist, hence the absolute path there.
    QString folder = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
#ifdef Q_OS_WIN
    folder = folder.toLower();
#endif
    return QStringLiteral("talvex-")
        + QString::fromLatin1(QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex().left(24));
}

SingleInstance::SingleInstance(const QString &dataFolder, QObject *parent)
    : QObject(parent), m_key(keyFor(dataFolder)), m_lock(dataFolder)
{
    connect(&m_listener, &HandOverListener::raiseRequested, this, &SingleInstance::raiseRequested);
    connect(&m_listener, &HandOverListener::endRequested, this, &SingleInstance::endRequested);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::claim()
{
    switch (m_lock.take()) {
    case FolderLock::Claim::Held:
        m_holds = true;
        answer();
        return true;
    case FolderLock::Claim::Unavailable:
        // Better a palette without the guard than none at all.
        warn(QStringLiteral("%1; this copy runs without checking for others").arg(m_lock.problem()));
        answer();
        return true;
    case FolderLock::Claim::HeldByOther: break;
    }
    return !handOver();
}

void SingleInstance::answer()
{
    const QByteArray address = m_listener.listen(m_key);
    if (address.isEmpty())
        warn(QStringLiteral("a later start cannot bring this palette forward (%1)").arg(m_listener.problem()));
    // An empty address is passed on too: handOver stops waiting for a holder with a process number
    // but no address.
    if (m_holds)
        m_lock.setAddress(address);
}

// False when the holder ended meanwhile and this copy took the lock.
bool SingleInstance::handOver()
{
    const QDeadlineTimer deadline(HandOverWaitMs);
    for (;;) {
        const FolderLock::Holder holder = m_lock.holder();
        if (holder.processId != 0 && holder.address.isEmpty()) {
            warn(QStringLiteral("already runs over this data folder (process %1), which cannot be brought forward")
                     .arg(holder.processId));
            return true;
        }
        if (SendHandOver(holder))
            return true;
        // The holder may have ended since the last try; this copy then takes its place, and the
        // false returned here makes claim return true.
        if (m_lock.take() == FolderLock::Claim::Held) {
            m_holds = true;
            answer();
            return false;
        }
        // Checked after the tries, so the holder and the lock are each tried at least once; with
        // pauses of 20 ms, 10 s allow about 500 rounds at most.
        if (deadline.hasExpired()) {
            warn(QStringLiteral("already runs over this data folder (process %1) but does not answer")
                     .arg(holder.processId));
            return true;
        }
        QThread::msleep(RetryMs);
    }
}
