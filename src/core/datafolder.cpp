#include "core/datafolder.h"

#include "core/datacarryover.h"
#include "core/desktopservices.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

QString DataFilePath(const QString &folder, const QString &fileName)
{
    // One kind of separator throughout, also where the folder came with the other.
    if (folder.endsWith(QDir::separator()) || folder.endsWith(u'/'))
        return QDir::toNativeSeparators(folder + fileName);
    return QDir::toNativeSeparators(folder + u'/' + fileName);
}

namespace {

QString &chosenFolder()
{
    static QString folder;
    return folder;
}

QStringList systemFolders()
{
#ifdef Q_OS_WIN
    QStringList folders;
    for (const char *name : {"ProgramFiles", "ProgramFiles(x86)", "ProgramW6432", "SystemRoot"}) {
        const QString folder = qEnvironmentVariable(name);
        if (!folder.isEmpty())
            folders << QDir::cleanPath(QDir::fromNativeSeparators(folder));
    }
    return folders;
#else
    return {QStringLiteral("/usr"), QStringLiteral("/bin"), QStringLiteral("/sbin")};
#endif
}

// An installed copy keeps its data per user, like any installed program,
// even where the user could write into its folder (~/.local/bin, root or an
// administrator anywhere): a folder under the system's (Program Files on
// Windows), or a program whose install rule left its marker in the prefix's
// data folder. A program folder of its own (the build tree, an unzipped
// folder) has no such marker.
bool isInstalledCopy(const QString &folder)
{
    const QString path = QDir::cleanPath(QDir::fromNativeSeparators(folder));
#ifdef Q_OS_WIN
    constexpr Qt::CaseSensitivity cs = Qt::CaseInsensitive;
#else
    constexpr Qt::CaseSensitivity cs = Qt::CaseSensitive;
#endif
    for (const QString &system : systemFolders())
        if (path.compare(system, cs) == 0 || path.startsWith(system + u'/', cs))
            return true;
#ifdef TALVEX_INSTALLED_MARKER
    return QFileInfo::exists(path + QStringLiteral("/" TALVEX_INSTALLED_MARKER));
#else
    return false;
#endif
}

// The build tree's copy, whose folder a clean build deletes, keeps its data
// per user as an installed copy does; the build leaves this marker beside it.
bool isBuildTreeCopy(const QString &folder)
{
    return QFileInfo::exists(DataFilePath(folder, QStringLiteral("talvex-build-tree")));
}

// Whether a file can be made in folder, tried rather than read off the
// permission bits, which tell nothing for root, an immutable folder or
// Windows' access lists. The probe leaves nothing behind.
bool canWriteInto(const QString &folder)
{
    QTemporaryFile probe(DataFilePath(folder, QStringLiteral(".talvex-probe-XXXXXX")));
    return probe.open();
}

}  // namespace

void ChooseDataFolder(const QString &folder)
{
    chosenFolder() = folder;
}

DataFolderPlan PlanDataFolder(DesktopServices &desktop)
{
    if (!chosenFolder().isEmpty())
        return {chosenFolder(), {}};
    const QString programFolder = desktop.ProgramFolder();
    const bool installed = isInstalledCopy(programFolder);
    const bool buildTree = !installed && isBuildTreeCopy(programFolder);
    if (!installed && !buildTree && canWriteInto(programFolder))
        return {programFolder, {}};
    const QString perUser = QDir::toNativeSeparators(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    // Made now: its lock is taken before anything in it is read or written.
    QDir().mkpath(perUser);
    const auto reason = installed ? CarryOverReason::InstalledCopy
        : buildTree               ? CarryOverReason::BuildTreeCopy
                                  : CarryOverReason::UnwritableFolder;
    return {perUser, programFolder, reason};
}

QString CarryOutDataFolder(const DataFolderPlan &plan, DesktopServices &desktop)
{
    if (plan.carryOverFrom.isEmpty() || CarryOverDataFiles(plan.carryOverFrom, plan.folder, plan.reason, desktop))
        return plan.folder;
    return plan.carryOverFrom;
}

QString DataFolder(DesktopServices &desktop)
{
    if (!chosenFolder().isEmpty())
        return chosenFolder();
    return CarryOutDataFolder(PlanDataFolder(desktop), desktop);
}
