#pragma once

#include "core/entrycsv.h"

#include <QString>
#include <QStringList>

class DesktopServices;

// The log's CSV files on disk: written whole or not at all, and never over
// an existing file without the user's yes.
namespace CsvFile {

// Asks before replacing a file that exists; false when the user says no or
// the file could not be written (the user is told why).
bool Export(DesktopServices &desktop, const QString &path, const QStringList &lines);

// The file read as the log's CSV; a file that cannot be read at all gives
// its reason in error, as does one larger than a data file may be, which
// is not read.
EntryCsv::ReadResult Import(const QString &path);

}  // namespace CsvFile
