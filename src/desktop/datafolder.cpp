#include "desktop/datafolder.h"

#include "desktop/datacarryover.h"
#include "desktop/desktopservices.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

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

// An installed copy keeps its data per user, like any installed program,
// even where the user could write into its folder (~/.local/bin, or root
// anywhere): a folder under the system's, or a program whose install rule
// left its marker in the prefix's data folder. A program folder of its own
// (the build tree, an unzipped folder) has no such marker.
bool isInstalledCopy(const QString &folder)
{
    const QString path = QDir::cleanPath(QDir::fromNativeSeparators(folder));
    for (const QString &system : {QStringLiteral("/usr"), QStringLiteral("/bin"), QStringLiteral("/sbin")})
        if (path == system || path.startsWith(system + u'/'))
            return true;
#ifdef TALVEX_INSTALLED_MARKER
    return QFileInfo::exists(path + QStringLiteral("/" TALVEX_INSTALLED_MARKER));
#else
    return false;
#endif
}

// Whether a file can be made in folder, tried rather than read off the
// permission bits, which tell nothing for root, an immutable folder or
// Windows' access lists. The probe leaves nothing behind.
bool canWriteInto(const QString &folder)
{
    QTemporaryFile probe(DataFilePath(folder, QStringLiteral(".talvex-probe-XXXXXX")));
    return probe.open();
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
    const bool installed = isInstalledCopy(programFolder);
    if (!installed && canWriteInto(programFolder))
        return programFolder;
    const QString perUser = QDir::toNativeSeparators(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    QDir().mkpath(perUser);
    const auto reason = installed ? CarryOverReason::InstalledCopy : CarryOverReason::UnwritableFolder;
    if (!CarryOverDataFiles(programFolder, perUser, reason, desktop))
        return programFolder;
    return perUser;
}
