#include "core/csvfile.h"

#include "core/desktopservices.h"
#include "core/fileaccess.h"
#include "core/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace CsvFile {

namespace {

// The old file stays whole unless the new one was written completely.
FileError saveBytes(const QString &path, const QByteArray &bytes)
{
    FileReplacement file(path);
    if (const FileError error = file.open())
        return error;
    if (const FileError error = file.write(bytes))
        return error;
    return file.commit();
}

}  // namespace

bool Export(DesktopServices &desktop, const QString &path, const QStringList &lines)
{
    const QString shown = QDir::toNativeSeparators(path);
    if (QFileInfo::exists(path)
        && desktop.ShowMessage(QStringLiteral("「%1」は既にあります。置き換えますか？").arg(shown),
                               MessageStyle::OkCancel | MessageStyle::Exclamation)
            != MessageButton::Ok)
        return false;
    if (const FileError error = saveBytes(path, EntryCsv::Write(lines))) {
        desktop.ShowMessage(QStringLiteral("CSV ファイルを書き出せませんでした。\n%1").arg(error.message()),
                            MessageStyle::Exclamation);
        return false;
    }
    return true;
}

EntryCsv::ReadResult Import(const QString &path)
{
    QFile file;
    if (const FileError error = OpenRegularFile(file, path))
        return {.error = error.message()};
    // Its entries would make a log larger than the program takes: refused
    // before it is read, as a data file that large is.
    if (file.size() > MaxDataFileBytes)
        return {.error = FileError{FileError::TooLarge, path, 0}.message()};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {.error = FileError{FileError::IoError, path, 0}.message()};
    return EntryCsv::Read(bytes);
}

}  // namespace CsvFile
