#pragma once

#include "desktop/backupchooser.h"

#include <QList>
#include <QString>

class DesktopServices;
class QWidget;

// The backups of the details file, for the palette's restore.
namespace DetailsBackup {

// The copies that hold a details file, newest first, each with the name it holds.
QList<BackupChooser::Row> rows(const QString &dataFolder);

// A copy's fields, one a line after their labels.
QString preview(const QString &copy);

// Lets the user choose a copy and puts it back in place of the details file
// at path. True when one was put back.
bool chooseAndRestore(DesktopServices &desktop, const QString &path, QWidget *parent);

}  // namespace DetailsBackup
