#include "core/datacarryover.h"

#include "core/databackup.h"
#include "core/datafolder.h"
#include "core/desktopservices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

namespace {

const QStringList DataFileNames{QStringLiteral("talvex.dat"), QStringLiteral("talvex.db")};

// Copies from to to the way every save is made (block by block, through a
// checked replacement), so that a cut-off copy is never taken for the
// user's file; the reason, when it fails, is the user's to read.
QString copyFile(const QString &from, const QString &to)
{
    const FileError error = CopyFileWhole(from, to);
    return error ? error.message() : QString();
}

QString where(const QString &folder)
{
    return QDir::toNativeSeparators(folder);
}

}  // namespace

bool CarryOverDataFiles(const QString &programFolder, const QString &perUserFolder, CarryOverReason reason,
                        DesktopServices &desktop)
{
    QStringList copied;
    for (const QString &name : DataFileNames) {
        const QString from = DataFilePath(programFolder, name);
        const QString to = DataFilePath(perUserFolder, name);
        if (!QFileInfo(from).isFile() || QFileInfo::exists(to))
            continue;
        const QString error = copyFile(from, to);
        if (error.isEmpty()) {
            copied << name;
            continue;
        }
        // Both files are used from one folder: the copies just made go again.
        for (const QString &done : copied)
            QFile::remove(DataFilePath(perUserFolder, done));
        // Told once a run: every later look at the data folder meets the same failure.
        static QSet<QString> told;
        if (!told.contains(from)) {
            told.insert(from);
            desktop.ShowMessage(QStringLiteral("%1 をユーザーごとのデータのフォルダーにコピーできませんでした。"
                                               "プログラムのフォルダーにあるファイルをそのまま使います。\n"
                                               "コピー元：%2\nコピー先：%3\n%4")
                                    .arg(name, where(programFolder), where(perUserFolder), error),
                                MessageStyle::Ok | MessageStyle::Exclamation);
        }
        return false;
    }
    if (!copied.isEmpty()) {
        QString because;
        switch (reason) {
        case CarryOverReason::InstalledCopy: because = QStringLiteral("インストールされたプログラムのため"); break;
        case CarryOverReason::UnwritableFolder:
            because = QStringLiteral("プログラムのフォルダーに書き込めないため");
            break;
        case CarryOverReason::BuildTreeCopy:
            because = QStringLiteral("ビルドしたフォルダーのプログラムのため（ビルドし直すと消えることがあります）");
            break;
        }
        desktop.ShowMessage(
            QStringLiteral("%1、プログラムのフォルダーにあった %2 をユーザーごとのデータのフォルダーに"
                           "コピーしました。これからの変更はそちらに保存します。"
                           "元のファイルはそのまま残してあります。\nコピー元：%3\n保存先：%4")
                .arg(because, copied.join(QStringLiteral(" と ")), where(programFolder), where(perUserFolder)),
            MessageStyle::Ok | MessageStyle::Information);
    }
    return true;
}
