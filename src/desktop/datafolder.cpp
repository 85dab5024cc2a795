#include "datafolder.h"

#include "desktopservices.h"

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

QString DataFolder(DesktopServices &desktop)
{
    const QString programFolder = desktop.ProgramFolder();
    if (QFileInfo(programFolder).isWritable())
        return programFolder;
    const QString perUser = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(perUser);
    return QDir::toNativeSeparators(perUser);
}
