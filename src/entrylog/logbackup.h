#pragma once

#include "desktop/backupchooser.h"

#include <QList>
#include <QString>

// The backups of the log file, for the log window's restore.
namespace LogBackup {

// The copies that hold a log, newest first, each with its entries and wins.
QList<BackupChooser::Row> rows(const QString &dataFolder);

// A copy's entries, one a line.
QString preview(const QString &copy);

}  // namespace LogBackup
