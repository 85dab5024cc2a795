#pragma once

#include <QString>

class DesktopServices;

// Puts a backup copy back in place of a data file, with one save: first
// the data files as they are are backed up (a copy that cannot be made is
// asked about, as before any change), then the copy's bytes replace target.
// A failure leaves target as it was and is told. True when it was put back.
bool RestoreBackup(DesktopServices &desktop, const QString &copy, const QString &target);
