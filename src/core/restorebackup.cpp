#include "core/restorebackup.h"

#include "core/backupbeforechange.h"
#include "core/desktopservices.h"
#include "core/fileaccess.h"

#include <QDir>
#include <QFileInfo>

bool RestoreBackup(DesktopServices &desktop, const QString &copy, const QString &target)
{
    // The chosen copy is held open first: the backup made next keeps only
    // the last days, and the oldest may be the chosen copy's own.
    QFile chosen;
    FileError error = OpenRegularFile(chosen, copy);
    if (!error) {
        if (!BackUpBeforeChange(desktop, QFileInfo(target).absolutePath(), DataBackup::When::Always))
            return false;
        error = CopyFileWhole(chosen, target);
    }
    if (error) {
        desktop.ShowMessage(QStringLiteral("バックアップから戻せませんでした。\n保存先：%1\n%2")
                                .arg(QDir::toNativeSeparators(target), error.message()),
                            MessageStyle::Exclamation);
        return false;
    }
    return true;
}
