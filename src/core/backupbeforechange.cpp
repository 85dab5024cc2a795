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

namespace {

// Why backup could not make its copy, or nothing when it did or the data
// files cannot be written either.
QString failureReason(const DataBackup &backup, const DataBackup::Result &result, const QString &dataFolder)
{
    if (result.status != DataBackup::Result::Failed)
        return {};
    // Where the data files cannot be written either, the change fails as a
    // whole and says why; there is nothing to ask.
    if (!QTemporaryFile(DataFilePath(dataFolder, QStringLiteral(".talvex-probe-XXXXXX"))).open())
        return {};
    return QStringLiteral("変更の前にバックアップを作れませんでした。\n"
                          "バックアップ先：%1\n%2")
        .arg(QDir::toNativeSeparators(backup.folder()), result.error.message());
}

}  // namespace

bool BackUpBeforeChange(DesktopServices &desktop, const QString &dataFolder, DataBackup::When when,
                        WhenBackupFails failing)
{
    const DataBackup backup = ProgramBackup(desktop, dataFolder);
    const QString reason = failureReason(backup, backup.backUp(when), dataFolder);
    return reason.isEmpty() || failing == WhenBackupFails::GoAhead || AskToChangeWithoutBackup(desktop, reason);
}

QString BackUpUnasked(const QString &dataFolder, QDate today, DataBackup::When when)
{
    const DataBackup backup(dataFolder, DataBackup::KeepDays([dataFolder] { return BackupDays(dataFolder); }),
                            [today] { return QDateTime(today, QTime::currentTime()); });
    return failureReason(backup, backup.backUp(when), dataFolder);
}

bool AskToChangeWithoutBackup(DesktopServices &desktop, const QString &reason)
{
    return desktop.ShowMessage(reason + QStringLiteral("\n\nバックアップなしで変更しますか？"),
                               MessageStyle::OkCancel | MessageStyle::Exclamation)
        == MessageButton::Ok;
}
