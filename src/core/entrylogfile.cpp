/*
 * Ties the entry log to one fixed file name in the data folder and passes its reads and writes to
 * the general text file functions.
 */
#include "core/entrylogfile.h"

#include "core/datafolder.h"

QString EntryLogPath(DesktopServices &desktop)
{
    return DataFilePath(DataFolder(desktop), QStringLiteral("talvex.db"));
}

TextFileContents ReadLog(const QString &path)
{
    return ReadTextFile(path);
}

SaveResult WriteLog(const QString &path, const QStringList &lines, OldFile old)
{
    return SaveTextFile(path, lines, old);
}
