#include "desktop/datafolder.h"

#include "desktop/desktopservices.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString DataFilePath(const QString &folder, const QString &fileName)
{
    const QChar sep = QDir::separator();
    if (folder.endsWith(sep) || folder.endsWith(u'/'))
        return folder + fileName;
    return folder + sep + fileName;
}

namespace {

QString &chosenFolder()
{
    static QString folder;
    return folder;
}

// An installed program: its folder belongs to the system, even where the
// user (root, say) could write into it.
bool isSystemFolder(const QString &folder)
{
    const QString path = QDir::cleanPath(QDir::fromNativeSeparators(folder));
    for (const QString &system : {QStringLiteral("/usr"), QStringLiteral("/bin"), QStringLiteral("/sbin")})
        if (path == system || path.startsWith(system + u'/'))
            return true;
    return false;
}

} // namespace

void ChooseDataFolder(const QString &folder)
{
    chosenFolder() = folder;
}

QString DataFolder(DesktopServices &desktop)
{
    if (!chosenFolder().isEmpty())
        return chosenFolder();
    const QString programFolder = desktop.ProgramFolder();
    if (QFileInfo(programFolder).isWritable() && !isSystemFolder(programFolder))
        return programFolder;
    const QString perUser = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(perUser);
    return QDir::toNativeSeparators(perUser);
}
