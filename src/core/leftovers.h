#pragma once

#include <QString>
#include <QStringList>

// Temporary files a save leaves beside the data files when the program is
// killed in the middle of it: a new talvex.dat, talvex.db, talvex.ini or
// lock file that was never put in place, or the probe of whether the folder
// can be written.
// They hold personal data and nothing else ever reads them.

// Whether a file name is one of the program's own temporary names.
bool IsLeftoverTemporaryName(const QString &fileName);

// Removes from folder the regular files of the user's own whose names are
// leftover temporary names (never a link, a folder, another user's file or
// any other name); returns the names removed. Only the copy that holds the
// folder's lock may call it: no save of its own is under way yet.
QStringList SweepLeftoverTemporaries(const QString &folder);
