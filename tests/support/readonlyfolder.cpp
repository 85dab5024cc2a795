/*
 * Takes write access from a folder and gives it back, judging the result by trying to create a
 * file instead of by the permission bits.
 */
#include "support/readonlyfolder.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryFile>

namespace {
bool canCreateFileIn(const QString &path)
{
    QTemporaryFile probe(path + QStringLiteral("/probe-XXXXXX"));
    return probe.open();
}
}  // namespace

ReadOnlyFolder::ReadOnlyFolder(const QString &path) : m_path(path)
{
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
    if (canCreateFileIn(path))
        m_immutable = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0;
    m_readOnly = !canCreateFileIn(path);
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    // An immutable folder refuses a change of mode, so the flag has to go first.
    if (m_immutable)
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path});
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
