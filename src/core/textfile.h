#pragma once

#include "core/fileerror.h"

#include <QString>
#include <QStringList>

#include <optional>

// Line-oriented code page 932 text files with CR LF line ends, as both data
// files are stored.

struct TextFileContents {
    bool opened = false;    // false: missing or unreadable
    bool complete = false;  // every byte was read, and every byte was code page 932
    QStringList lines;      // without their line breaks; where the read
                            // broke off, those read before it; bytes that are
                            // not code page 932 as UndecodableMark
    FileError fileError;    // why it could not be opened or read whole
    QString error;          // the same, as the user is told it
};

// What stands in a line read for bytes that are not code page 932: 〓 (the
// geta mark), which a save can store.
constexpr QChar UndecodableMark = QChar(0x3013);

// The largest data file the program takes: far beyond any real log, and
// small enough to hold whole. A larger one is refused before a byte of it is
// read (FileError::TooLarge), and never written over.
constexpr qint64 MaxDataFileBytes = qint64(256) << 20;

// Reads at most maxLines lines (all when negative). A line ends at CR LF, a
// lone CR or a lone LF; a last line without a break still counts. Only a
// regular file is opened (never waiting on a named pipe). A file larger than
// MaxDataFileBytes is not read at all: opened stays false.
TextFileContents ReadTextFile(const QString &path, qsizetype maxLines = -1);

struct SaveResult {
    bool ok = false;
    FileError fileError;
    QString error;   // fileError as the user is told it
    QString keptAs;  // where the old file was set aside, when it was
    explicit operator bool() const { return ok; }
};

// What a save does with the file it replaces.
enum class OldFile {
    Replace,
    SetAside,  // it could not be read whole: keep it beside, under a new name
};

// Writes each line followed by CR LF, atomically (see FileReplacement): the
// old file stays whole unless the new one was written and synced completely.
// The file is left readable and writable by its owner only. Fails, writing
// nothing, when a line holds a character code page 932 cannot store, or when
// the file in path's place is larger than MaxDataFileBytes (so never read).
SaveResult SaveTextFile(const QString &path, const QStringList &lines, OldFile old = OldFile::Replace);

// The full text of lines as it would be stored, or nothing when a character
// cannot be stored.
std::optional<QByteArray> EncodeLines(const QStringList &lines);

// Whether the file at path is a regular file holding exactly bytes.
bool FileHolds(const QString &path, const QByteArray &bytes);
