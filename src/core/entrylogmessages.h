#pragma once

#include <QString>

// What the entry log says to the user, in message boxes captioned "Talvex".
namespace EntryLogMessages {

inline QString deleteQuestion()
{
    return QStringLiteral("この項目を削除します。");
}

// notice: why, and what becomes of the file (UnreadFileNotice).
inline QString unreadLog(const QString &notice)
{
    return QStringLiteral("応募データファイル（talvex.db）を最後まで読み込めませんでした。\n") + notice;
}

inline QString saveFailed(const QString &path, const QString &reason)
{
    return QStringLiteral("応募データを保存できませんでした。\n保存先：%1\n%2").arg(path, reason);
}

inline QString saveFailedAskClose(const QString &path, const QString &reason)
{
    return saveFailed(path, reason) + QStringLiteral("\n\nOK で保存せずに閉じます。キャンセルでウィンドウに戻ります。");
}

// why: what kept the file from taking the entries read from a CSV file.
inline QString importNotAdded(const QString &why)
{
    return QStringLiteral("読み込んだ応募を加えられませんでした。応募データは元のままです。\n") + why;
}

}  // namespace EntryLogMessages
