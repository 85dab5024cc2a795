#include "core/backupbeforechange.h"

#include "core/datafolder.h"
#include "core/desktopservices.h"
#include "core/settingsfile.h"

#include <QDir>
#include <QTemporaryFile>

int BackupDays(const QString &dataFolder)
{
    bool ok = false;
    const int days = SettingsFile(dataFolder).value(QStringLiteral("backup/days")).toInt(&ok);
    return ok && days >= 1 ? days : DefaultBackupDays;
}

DataBackup ProgramBackup(DesktopServices &desktop, const QString &dataFolder)
{
    // talvex.ini is read only when a copy is made.
    return DataBackup(dataFolder, DataBackup::KeepDays([dataFolder] { return BackupDays(dataFolder); }),
                      [&desktop] { return QDateTime(desktop.Today(), QTime::currentTime()); });
}

bool BackUpBeforeChange(DesktopServices &desktop, const QString &dataFolder, DataBackup::When when,
                        WhenBackupFails failing)
{
    const DataBackup backup = ProgramBackup(desktop, dataFolder);
    const DataBackup::Result result = backup.backUp(when);
    if (result.status != DataBackup::Result::Failed || failing == WhenBackupFails::GoAhead)
        return true;
    // Where the data files cannot be written either, the change fails as a
    // whole and says why; there is nothing to ask.
    if (!QTemporaryFile(DataFilePath(dataFolder, QStringLiteral(".talvex-probe-XXXXXX"))).open())
        return true;
    return desktop.ShowMessage(QStringLiteral("変更の前にバックアップを作れませんでした。\n"
                                              "バックアップ先：%1\n%2\n\n"
                                              "バックアップなしで変更しますか？")
                                   .arg(QDir::toNativeSeparators(backup.folder()), result.error.message()),
                               MessageStyle::OkCancel | MessageStyle::Exclamation)
        == MessageButton::Ok;
}
