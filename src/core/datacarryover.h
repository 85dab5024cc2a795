#pragma once

#include <QString>

class DesktopServices;

// Why the data files cannot stay beside the program.
enum class CarryOverReason {
    InstalledCopy,     // the program is an installed copy
    UnwritableFolder,  // its folder cannot be written
    BuildTreeCopy,     // the program runs from the build tree, which a rebuild may delete
};

// Copies the data files found beside the program (talvex.dat, talvex.db)
// into the per-user data folder where that holds none of its own yet, byte
// for byte and atomically, and tells the user where the changes are kept
// from now on: the user's files are never left behind unseen. The files
// beside the program stay as they were. Returns false where a copy failed
// (the user is told once a run); the files are then used where they are.
bool CarryOverDataFiles(const QString &programFolder, const QString &perUserFolder, CarryOverReason reason,
                        DesktopServices &desktop);
