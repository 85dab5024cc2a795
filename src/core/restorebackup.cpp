#include "core/restorebackup.h"

#include "core/backupbeforechange.h"
#include "core/desktopservices.h"

#include <QDir>
#include <QFileInfo>

bool RestoreBackup(DesktopServices &desktop, const QString &copy, const QString &target)
{
    if (!BackUpBeforeChange(desktop, QFileInfo(target).absolutePath(), DataBackup::When::Always))
        return false;
    if (const FileError error = CopyFileWhole(copy, target)) {
        desktop.ShowMessage(QStringLiteral("バックアップから戻せませんでした。\n保存先：%1\n%2")
                                .arg(QDir::toNativeSeparators(target), error.message()),
                            MessageStyle::Exclamation);
        return false;
    }
    return true;
}
