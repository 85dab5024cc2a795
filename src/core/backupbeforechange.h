#pragma once

#include "core/databackup.h"

class DesktopServices;

// How many days of backups a data folder keeps: talvex.ini's [backup] days,
// at least 1; 30 where it says nothing.
constexpr int DefaultBackupDays = 30;
int BackupDays(const QString &dataFolder);

// A data folder's backups as the program makes them: kept for as many days
// as its talvex.ini says, dated by the desktop's clock.
DataBackup ProgramBackup(DesktopServices &desktop, const QString &dataFolder);

// The copy a change of the data files in dataFolder calls for (see
// DataBackup::When).
// When it cannot be made the user is told why and asked whether to change
// the files all the same. True: the change may go ahead.
//
// As the program ends nobody may be there to answer, and a change not
// saved then is lost: WhenBackupFails::GoAhead saves it without asking.
enum class WhenBackupFails { Ask, GoAhead };
bool BackUpBeforeChange(DesktopServices &desktop, const QString &dataFolder, DataBackup::When when,
                        WhenBackupFails failing = WhenBackupFails::Ask);

// The same copy made where nobody can be asked (on the log's file queue),
// dated today: why it could not be made, as the user is told it; empty when
// it was made or not needed, or where the data files cannot be written
// either (the change then fails with its own reason).
QString BackUpUnasked(const QString &dataFolder, QDate today, DataBackup::When when);
// The question put when that copy could not be made: true, change the
// files all the same.
bool AskToChangeWithoutBackup(DesktopServices &desktop, const QString &reason);
