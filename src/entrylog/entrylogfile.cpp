#include "entrylog/entrylogfile.h"

#include "desktop/datafolder.h"

#include <algorithm>

QString EntryLogPath(DesktopServices &desktop)
{
    return DataFilePath(DataFolder(desktop), QStringLiteral("talvex.db"));
}

TextFileContents ReadLog(const QString &path)
{
    TextFileContents contents = ReadTextFile(path);
    // Code page 932 has no U+FFFD: one in the text stands for bytes the codec
    // could not read.
    const bool undecodable = std::any_of(contents.lines.cbegin(), contents.lines.cend(), [](const QString &line) {
        return line.contains(QChar::ReplacementCharacter);
    });
    if (undecodable) {
        contents.complete = false;
        contents.error = QStringLiteral("bytes that are not code page 932");
    }
    return contents;
}

SaveResult WriteLog(const QString &path, const QStringList &lines)
{
    return SaveTextFile(path, lines);
}
