/*
 * Turns log lines into a CSV file and a CSV file back into a read result. EntryCsv converts the
 * text; the code here does the disk work. Export reports a failed save to the user itself, while
 * Import shows nothing and returns its message in the result.
 */
#include "entrylog/csvfile.h"

#include "desktop/desktopservices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace CsvFile {

namespace {

// The old file stays whole unless the new one was written completely.
QString saveBytes(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        // Taken before the cancel, so that it tells why the write or commit failed.
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    return {};
}

} // namespace

// False means either that the user declined to replace the file or that the save failed, which has
// then been shown.
bool Export(DesktopServices &desktop, const QString &path, const QStringList &lines)
{
    const QString shown = QDir::toNativeSeparators(path);
    if (QFileInfo::exists(path)
        && desktop.ShowMessage(QStringLiteral("「%1」は既にあります。置き換えますか？").arg(shown),
                               MessageStyle::OkCancel | MessageStyle::Exclamation)
               != MessageButton::Ok)
        return false;
    const QString error = saveBytes(path, EntryCsv::Write(lines));
    if (!error.isEmpty()) {
        desktop.ShowMessage(QStringLiteral("CSV ファイルを書き出せませんでした。\n保存先：%1\n%2").arg(shown, error),
                            MessageStyle::Exclamation);
        return false;
    }
    return true;
}

EntryCsv::ReadResult Import(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("ファイルを開けませんでした（%1）。").arg(file.errorString()), {}, {}};
    const QByteArray bytes = file.readAll();
    // readAll returns what it got even when reading broke off, so a partial file is stopped here.
    if (file.error() != QFileDevice::NoError)
        return {QStringLiteral("ファイルを最後まで読めませんでした（%1）。").arg(file.errorString()), {}, {}};
    return EntryCsv::Read(bytes);
}

} // namespace CsvFile
