#include "core/leftovers.h"

#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// The six letters or digits mkstemp and QTemporaryFile put in the name.
bool isRandomPart(QStringView text)
{
    constexpr qsizetype Length = 6;
    if (text.size() != Length)
        return false;
    for (const QChar c : text)
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')))
            return false;
    return true;
}

}  // namespace

bool IsLeftoverTemporaryName(const QString &fileName)
{
    // A save's new file, named after the file it replaces (hidden, so that
    // a copy the user names talvex.db.backup or talvex.ini.backup is never
    // taken for one), and the probe of whether the folder can be written.
    // (Compared by hand: a regular expression would cost the start its
    // engine.)
#ifdef Q_OS_WIN
    static const char *const stems[] = {".talvex.dat.", ".talvex.db.", ".talvex.ini.", ".talvex-probe-"};
#else
    static const char *const stems[]
        = {".talvex.dat.", ".talvex.db.", ".talvex.lock.", ".talvex.ini.", ".talvex-probe-"};
#endif
    for (const char *stem : stems) {
        const QLatin1StringView start(stem);
        if (fileName.startsWith(start) && isRandomPart(QStringView(fileName).mid(start.size())))
            return true;
    }
    return false;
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
