#pragma once

#include <QString>

// Why a data file could not be read or written, told to the user in
// Japanese with the path it concerns (Qt's own error strings are English).
struct FileError {
    enum Kind {
        None,
        NoSuchFolder,  // the folder is missing, or a part of its path is not a folder
        PermissionDenied,
        InUse,         // another program has the file open or part of it locked
        ReadOnlyFile,  // the file's own read-only attribute (Windows)
        PathTooLong,   // a name or a path longer than the file system takes
        DiskFull,      // also a quota that is used up
        ReadOnlyFileSystem,
        NotRegularFile,  // a folder, a named pipe, a device in the file's place
        Exists,          // something of the name a new file or folder is to take
        ForeignLink,     // a link whose target is not a regular file of the user's own
        TooLarge,
        IoError,
        Unstorable,   // text with a character code page 932 cannot hold
        Undecodable,  // bytes that are not code page 932
        Other,
    };
    Kind kind = None;
    QString path;  // the file or folder it concerns
    int code = 0;  // the system's error number, where there was one
    // For Other without a system error: the Japanese sentence that says what
    // the program itself found wrong with path (a file it will not write over).
    QString reason;

    explicit operator bool() const { return kind != None; }

    // The error a failed system call left in code (errno, or GetLastError on
    // Windows), for path.
    static FileError fromSystem(int code, const QString &path);

    // One Japanese sentence naming path in the system's own separators.
    QString message() const;
};

// The sentence telling the user where an unreadable file was kept before a
// save wrote over its place.
QString SetAsideMessage(const QString &original, const QString &keptAs);

// What the user is told about a data file that exists but could not be read
// whole: why, and what becomes of it (set aside at the first save, or, where
// it is no regular file, never written over).
QString UnreadFileNotice(const FileError &why);
