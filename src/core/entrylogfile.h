#pragma once

#include "core/textfile.h"

#include <QString>
#include <QStringList>

class DesktopServices;

// The entry log file "talvex.db": one record per line, CR LF, code page 932,
// no header; an empty log is a file of zero bytes.

// The log's path in the data folder.
QString EntryLogPath(DesktopServices &desktop);

// The file's lines in file order, each without its line break. complete is
// false, with the lines that could be read, when the file could not be read
// whole or held bytes that are not code page 932 (a save would lose them).
TextFileContents ReadLog(const QString &path);

// Replaces the file with lines, atomically: on failure the old file stays.
// OldFile::SetAside first keeps a file that could not be read whole beside it.
SaveResult WriteLog(const QString &path, const QStringList &lines, OldFile old = OldFile::Replace);
