/*
 * Decides when the lock is tried for, and writes and reads the text that names its holder.
 */
#include "core/folderlock.h"

#include "core/datafolder.h"

#include <QCoreApplication>
#include <QList>

FolderLock::FolderLock(const QString &folder) : m_path(DataFilePath(folder, QStringLiteral(".talvex.lock"))) {}

FolderLock::~FolderLock()
{
    close();
}

FolderLock::Claim FolderLock::take()
{
    if (m_held)
        return Claim::Held;
    // Whatever an earlier try left open is closed before the file is opened again.
    close();
    const Claim claim = openAndLock();
    m_held = claim == Claim::Held;
    return claim;
}

QByteArray FolderLock::holderText(const QByteArray &address)
{
    return QByteArray::number(QCoreApplication::applicationPid()) + '\n' + address + '\n';
}

FolderLock::Holder FolderLock::readHolder(const QByteArray &text)
{
    Holder holder;
    // "4711\nabc\n" splits into "4711", "abc" and an empty part; a half-written "4711\nab" gives
    // only two, and the id stays 0.
    const QList<QByteArray> lines = text.split('\n');
    // Whole lines only: the holder may be writing them right now.
    if (lines.size() < 3)
        return holder;
    holder.processId = lines[0].toLongLong();
    holder.address = lines[1];
    return holder;
}
