#pragma once

#include "core/fileerror.h"

#include <QByteArrayView>
#include <QString>

#include <memory>
#include <optional>

class QFile;

// The data files' way to the disk: only regular files are opened, and a file
// is replaced as a whole or not at all.

// Opens path for reading, without waiting on a named pipe or a device: what
// is not a regular file is refused with FileError::NotRegularFile.
FileError OpenRegularFile(QFile &file, const QString &path);

// Reads up to max bytes of a file opened that way (none at its end); a read
// that fails says why, as the system does (another program's lock on a part
// of the file, a disk error), about path.
FileError ReadBlock(QFile &file, qint64 max, QByteArray *block, const QString &path);

// Writes a new version of a file beside it and puts it in its place, each
// step checked: every write, the flush, the sync to disk, the rename, and the
// sync of the folder afterwards (so a power cut leaves the old file or the
// new one, never neither). Once the rename is done the save is, whatever the
// folder's sync: a failure of that is said on standard error, never reported
// as a save that did not happen. Until commit() succeeds the old file is whole; a
// replacement that is not committed leaves no temporary file behind. The new
// file can be read and written by its owner only.
//
// A symbolic link in the file's place is written through only when its
// target is a regular file of the user's own (FileError::ForeignLink
// otherwise); anything else that is not a regular file is never written over.
class FileReplacement {
public:
    explicit FileReplacement(const QString &path);
    ~FileReplacement();
    FileReplacement(const FileReplacement &) = delete;
    FileReplacement &operator=(const FileReplacement &) = delete;

    FileError open();
    FileError write(QByteArrayView bytes);
    FileError commit();

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};

// What tells one version of a file from another without reading it: its
// size, when it was last written and last changed (in nanoseconds since
// 1970, as finely as the file system keeps them), and which file it is on
// its volume, so that a file put in its place by a rename, as every save
// does, differs however alike the two are.
struct FileStamp {
    qint64 size = 0;
    qint64 written = 0;
    qint64 changed = 0;
    quint64 volume = 0;
    quint64 file = 0;
    friend bool operator==(const FileStamp &, const FileStamp &) = default;
};

// The stamp of the file at path, through a link in its place; none where
// nothing is there to look at. Never opens the file for reading, so a named
// pipe in its place does not block.
std::optional<FileStamp> StampOf(const QString &path);

// Keeps a file that could not be read whole beside it before a save takes its
// place: under "<name>.unreadable-YYYYMMDD-HHMMSS" (with "-2", "-3"... where
// that name is taken; an existing file is never replaced), byte for byte.
// keptAs is the name it got, empty when there was no file to keep.
FileError SetAsideUnreadable(const QString &path, QString *keptAs);

// Makes folder, and any missing folder above it, where it does not exist
// yet; one this makes can be opened by its owner only.
FileError MakeOwnFolder(const QString &folder);

// Moves the folder from to the path to on the same volume, as one rename,
// never over anything already there (FileError::Exists); to may differ from
// from in letter case alone, also where the file system ignores case.
FileError RenameFolder(const QString &from, const QString &to);

// Where a folder passes, beside itself, when its name changes in letter case
// alone on a file system that keeps the old case at a plain rename: a folder
// left there (the second move and its undoing both failed) is the folder
// named name.
inline QString PassingFolderName(const QString &name)
{
    return u'.' + name + QStringLiteral(".renaming");
}

// The name a folder left under its passing name belongs to; empty for any
// other folder name.
inline QString NameOfPassingFolder(const QString &passing)
{
    const QString suffix = PassingFolderName({}).mid(1);
    if (!passing.startsWith(u'.') || !passing.endsWith(suffix))
        return {};
    return passing.mid(1, passing.size() - 1 - suffix.size());
}
