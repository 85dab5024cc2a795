/*
 * Sorts the system's error numbers into kinds of failure and turns a kind into a Japanese sentence
 * for the user. The number stays in the error beside its kind, because message() falls back on
 * printing it when nothing better is known. An error can also be made without a system number; for
 * TooLarge and Other the wording then depends on code or reason. The notice about an unread file
 * puts what happens to the file below that same sentence.
 */
#include "core/fileerror.h"

#include "core/textfile.h"

#include <QDir>

#ifdef Q_OS_WIN
#include "core/win32.h"
#ifndef ERROR_DISK_QUOTA_EXCEEDED
#define ERROR_DISK_QUOTA_EXCEEDED 1295L  // missing from older mingw-w64 headers
#endif
#else
#include <cerrno>
#endif

namespace {

// The same number means different things by platform: 5 is ERROR_ACCESS_DENIED on Windows but EIO
// on Linux. No number gives None: 0 falls to the default and becomes Other, so success has to be
// ruled out before the call.
FileError::Kind kindOf(int code)
{
#ifdef Q_OS_WIN
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_DIRECTORY: return FileError::NoSuchFolder;
    case ERROR_ACCESS_DENIED: return FileError::PermissionDenied;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE: return FileError::InUse;
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BUFFER_OVERFLOW: return FileError::PathTooLong;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_QUOTA_EXCEEDED: return FileError::DiskFull;
    case ERROR_WRITE_PROTECT: return FileError::ReadOnlyFileSystem;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return FileError::Exists;
    case ERROR_FILE_TOO_LARGE: return FileError::TooLarge;
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE: return FileError::IoError;
    default: return FileError::Other;
    }
#else
    switch (code) {
    case ENOENT:
    case ENOTDIR: return FileError::NoSuchFolder;
    case EACCES:
    case EPERM: return FileError::PermissionDenied;
    case ENOSPC:
    case EDQUOT: return FileError::DiskFull;
    case EROFS: return FileError::ReadOnlyFileSystem;
    case ETXTBSY: return FileError::InUse;
    case ENAMETOOLONG: return FileError::PathTooLong;
    case EISDIR:
    case ENXIO:
    case ENODEV: return FileError::NotRegularFile;
    case EEXIST:
    case ENOTEMPTY: return FileError::Exists;
    // Given for a link opened with O_NOFOLLOW, and for a chain of links too long to follow.
    case ELOOP: return FileError::ForeignLink;
    case EFBIG:
    case EOVERFLOW: return FileError::TooLarge;
    case EIO: return FileError::IoError;
    default: return FileError::Other;
    }
#endif
}

}  // namespace

FileError FileError::fromSystem(int code, const QString &path)
{
    return {kindOf(code), path, code};
}

QString FileError::message() const
{
    const QString where = QDir::toNativeSeparators(path);
    // There is no default, so a compiler can warn of a kind left out. Only Other without a reason
    // gets past the switch, to the sentence with the number.
    switch (kind) {
    case None: return {};
    case NoSuchFolder: return QStringLiteral("フォルダー「%1」が見つかりません。").arg(where);
    case PermissionDenied: return QStringLiteral("「%1」を読み書きする権限がありません。").arg(where);
    case InUse:
        return QStringLiteral("「%1」はほかのプログラムが使用中のため、読み書きできませんでした。"
                              "そのプログラムでファイルを閉じてください。")
            .arg(where);
    case ReadOnlyFile:
        return QStringLiteral("「%1」は読み取り専用のファイルのため、書き込めません"
                              "（ファイルのプロパティで「読み取り専用」を外すと書き込めます）。")
            .arg(where);
    case PathTooLong: return QStringLiteral("「%1」は名前かパスが長すぎるため、読み書きできません。").arg(where);
    case DiskFull: return QStringLiteral("ディスクがいっぱいのため、「%1」を書き込めませんでした。").arg(where);
    case ReadOnlyFileSystem:
        return QStringLiteral("「%1」は読み取り専用のディスクにあるため、書き込めません。").arg(where);
    case NotRegularFile:
        return QStringLiteral("「%1」は普通のファイルではありません（フォルダーや特殊なファイルです）。").arg(where);
    case Exists: return QStringLiteral("「%1」という名前のファイルかフォルダーがもうあります。").arg(where);
    case ForeignLink:
        return QStringLiteral(
                   "「%1」は別の場所へのリンクで、その先が自分の普通のファイルではないため、書き込みません。")
            .arg(where);
    // The shift turns bytes into whole MB: 67108864 >> 20 is 64.
    case TooLarge:
        // Without a system error, the program's own limit refused it.
        if (code == 0)
            return QStringLiteral("「%1」は大きすぎて扱えません（データのファイルは %2 MB までです）。")
                .arg(where)
                .arg(MaxDataFileBytes >> 20);
        return QStringLiteral("「%1」は大きすぎて扱えません。").arg(where);
    case IoError: return QStringLiteral("「%1」の読み書き中にディスクの入出力エラーが起きました。").arg(where);
    case Unstorable: return QStringLiteral("「%1」に保存できない文字が含まれています。").arg(where);
    case Undecodable:
        return QStringLiteral("「%1」にシフトJIS（コードページ932）として読めないバイトがあります。").arg(where);
    // A reason is returned as it stands, without path being added to it.
    case Other:
        if (!reason.isEmpty())
            return reason;
        break;
    }
    return QStringLiteral("「%1」を読み書きできませんでした（エラー番号 %2）。").arg(where).arg(code);
}

QString SetAsideMessage(const QString &original, const QString &keptAs)
{
    // Both paths go in with one arg call, so a "%2" inside the first path stays plain text.
    return QStringLiteral("読み込めなかった「%1」は、そのままの内容で「%2」として残しました。")
        .arg(QDir::toNativeSeparators(original), QDir::toNativeSeparators(keptAs));
}

QString UnreadFileNotice(const FileError &why)
{
    // For the first two kinds, resolveTarget ends a save before anything is written.
    const bool neverWritten = why.kind == FileError::NotRegularFile || why.kind == FileError::ForeignLink
        || why.kind == FileError::TooLarge;
    // why must be a real failure: kind None has an empty message, and the notice would start with
    // a blank line.
    return why.message() + QLatin1Char('\n')
        + (neverWritten ? QStringLiteral("この場所には書き込みません。")
                        : QStringLiteral("読み込めた分を使います。最初に保存するとき、"
                                         "元のファイルはそのままの内容で別の名前で残します。"));
}
