#pragma once

#include <QFileDevice>
#include <QString>
#include <QStringList>

// Line-oriented code page 932 text files with CR LF line ends, as both data
// files are stored.

struct TextFileContents {
    bool opened = false;    // false: missing or unreadable
    bool complete = false;  // every byte was read
    QStringList lines;      // without their line breaks; where the read
                            // broke off, those read before it
    QString error;          // why it could not be opened or read whole
};

// Reads at most maxLines lines (all when negative). A line ends at CR LF, a
// lone CR or a lone LF; a last line without a break still counts.
TextFileContents ReadTextFile(const QString &path, qsizetype maxLines = -1);

struct SaveResult {
    bool ok = false;
    QString error;
    explicit operator bool() const { return ok; }
};

// Writes each line followed by CR LF, atomically: the old file stays whole
// unless the new one was written completely. A file that does not exist yet
// is created with newFilePermissions. Fails, writing nothing, when a line
// holds a character code page 932 cannot store.
SaveResult SaveTextFile(const QString &path, const QStringList &lines,
                        QFileDevice::Permissions newFilePermissions
                        = QFileDevice::ReadOwner | QFileDevice::WriteOwner);

// The full text of lines as it would be stored, or nothing when a character
// cannot be stored.
std::optional<QByteArray> EncodeLines(const QStringList &lines);
