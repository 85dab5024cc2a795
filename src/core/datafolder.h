#pragma once

#include "core/datacarryover.h"

#include <QString>

class DesktopServices;

// The path of a data file: the folder, the platform's separator unless the
// folder already ends with a separator, then the file name; every separator
// the platform's own.
QString DataFilePath(const QString &folder, const QString &fileName);

// The folder both data files live in: the folder chosen with
// ChooseDataFolder; else the program's folder where that is a folder of its
// own the user can write into; else, for an installed copy, the build
// tree's copy (known by the talvex-build-tree marker beside it) or a folder
// that cannot be written, the per-user data folder, into which data files
// found beside the program are first carried over (see CarryOverDataFiles).
QString DataFolder(DesktopServices &desktop);

// Where the data files are to live, decided without touching them: the
// folder DataFolder gives, and, where files beside the program are to be
// carried over into it first, the program's folder and why.
struct DataFolderPlan {
    QString folder;
    QString carryOverFrom;  // empty: nothing to carry over
    CarryOverReason reason = CarryOverReason::InstalledCopy;
};
DataFolderPlan PlanDataFolder(DesktopServices &desktop);

// Carries out a plan (see CarryOverDataFiles): the folder that holds the data
// files from now on, plan.folder or, where the carry-over failed, the
// program's folder. Only the copy that holds plan.folder's lock may call it.
QString CarryOutDataFolder(const DataFolderPlan &plan, DesktopServices &desktop);

// Makes folder the data folder for the rest of the run (the command line's
// --data-dir), whatever the program's own folder.
void ChooseDataFolder(const QString &folder);
