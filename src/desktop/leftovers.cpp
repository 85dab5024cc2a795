#include "desktop/leftovers.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

bool IsLeftoverTemporaryName(const QString &fileName)
{
    // A save's new file, named after the file it replaces (QSaveFile's on
    // Windows and the settings'), and the probe of whether the folder can be
    // written.
#ifdef Q_OS_WIN
    static const QRegularExpression own(
        QStringLiteral("\\A(?:talvex\\.(?:dat|db|ini)\\.|\\.talvex-probe-)[A-Za-z0-9]{6}\\z"));
#else
    static const QRegularExpression own(
        QStringLiteral("\\A(?:\\.talvex\\.(?:dat|db|lock)\\.|talvex\\.ini\\.|\\.talvex-probe-)[A-Za-z0-9]{6}\\z"));
#endif
    return own.match(fileName).hasMatch();
}

QStringList SweepLeftoverTemporaries(const QString &folder)
{
    QStringList removed;
    const QDir dir(folder);
    for (const QFileInfo &file : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks)) {
        if (!IsLeftoverTemporaryName(file.fileName()) || file.isSymLink() || !file.isFile())
            continue;
#ifdef Q_OS_UNIX
        if (file.ownerId() != uint(::geteuid()))
            continue;
#endif
        if (QFile::remove(file.absoluteFilePath()))
            removed << file.fileName();
    }
    return removed;
}
