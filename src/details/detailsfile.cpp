#include "details/detailsfile.h"

#include "palette/paletteview.h"
#include "core/backupbeforechange.h"
#include "core/datafolder.h"
#include "core/desktopservices.h"
#include "core/storabletext.h"
#include "details/detailsfields.h"
#include "core/detailsflag.h"
#include "core/personaldetails.h"
#include "core/textfile.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString where(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

bool load(const QString &path, PersonalDetails &details, DesktopServices &desktop)
{
    const TextFileContents contents = ReadTextFile(path, DetailsFile::LineCount);
    details.fileUnread = QFileInfo::exists(path) && !(contents.opened && contents.complete);
    details.fileRefused = contents.fileError.kind == FileError::TooLarge;
    if (details.fileUnread) {
        desktop.ShowMessage(QStringLiteral("個人情報のファイルを読み込めませんでした。\n保存先：%1\n%2")
                                .arg(where(path), UnreadFileNotice(contents.fileError)),
                            MessageStyle::Ok | MessageStyle::Exclamation);
    }
    // What could be read is kept; the palette shows it when all of it came.
    if (!contents.opened)
        return false;
    return DetailsFile::takeLines(contents.lines, details) == DetailsFile::LineCount;
}

// A failure is shown, or, given failure, kept there for the caller to tell.
bool save(const QString &path, PersonalDetails &details, DesktopServices &desktop, QString *failure = nullptr)
{
    // JIS forms typed but never Set (a save at exit with the dialog open)
    // are stored as their code page 932 character, as Set stores them.
    for (QString &field : details.fields)
        field = ToCodePage932Forms(field);
    QString reason;
    if (const Unstorable unstorable = FindUnstorable(details)) {
        reason = UnstorableMessage(details, unstorable);
    } else {
        const QStringList lines = DetailsFile::lines(details);
        // A file read whole that already holds these bytes is left as it is:
        // no backup, no new file renamed into its place.
        const std::optional<QByteArray> bytes = EncodeLines(lines);
        if (bytes && !details.fileUnread && FileHolds(path, *bytes))
            return true;
        // The day's first change is backed up first; without a backup the
        // user may choose to leave the file as it is, except at the exit
        // (given failure), where the change would be lost.
        if (bytes
            && !BackUpBeforeChange(desktop, QFileInfo(path).absolutePath(), DataBackup::When::FirstChangeOfDay,
                                   failure ? WhenBackupFails::GoAhead : WhenBackupFails::Ask))
            return false;
        // A file that could not be read whole is set aside, not lost.
        const SaveResult saved = SaveTextFile(path, lines, details.fileUnread ? OldFile::SetAside : OldFile::Replace);
        if (!saved.keptAs.isEmpty()) {
            details.fileUnread = false;
            desktop.ShowMessage(SetAsideMessage(path, saved.keptAs), MessageStyle::Ok | MessageStyle::Information);
        }
        if (saved) {
            details.fileUnread = false;
            return true;
        }
        reason = saved.error;
    }
    const QString message = QStringLiteral("個人情報を保存できませんでした。\n保存先：%1\n%2").arg(where(path), reason);
    if (failure)
        *failure = message;
    else
        desktop.ShowMessage(message, MessageStyle::Ok | MessageStyle::Exclamation);
    return false;
}

}  // namespace

namespace DetailsFile {

QString path(DesktopServices &desktop)
{
    return DataFilePath(DataFolder(desktop), QStringLiteral("talvex.dat"));
}

QStringList lines(const PersonalDetails &details)
{
    QStringList out(details.fields.begin(), details.fields.end());
    for (int flag : details.hotCorners.valuesInOrder())
        out << QString::number(flag);
    return out;
}

int takeLines(const QStringList &lines, PersonalDetails &details)
{
    const int available = int(qMin<qsizetype>(lines.size(), LineCount));
    for (int line = 0; line < available; ++line) {
        if (line < PersonalDetails::FieldCount)
            details.fields[line] = lines[line];
        else
            *details.hotCorners.inOrder()[line - PersonalDetails::FieldCount] = FlagState(ReadFlagNumber(lines[line]));
    }
    return available;
}

}  // namespace DetailsFile

void DetailsStartUp(PersonalDetails &details, PaletteView &palette, DesktopServices &desktop)
{
    details.hotCorners = HotCorners{};
    TakeFieldsFromPalette(details, palette);
    TransferDetails(DetailsFile::Load, details, palette, desktop);
}

namespace {

bool transfer(DetailsFile::Mode mode, PersonalDetails &details, PaletteView &palette, DesktopServices &desktop,
              QString *failure)
{
    const QString path = DetailsFile::path(desktop);
    const bool done = mode == DetailsFile::Load ? load(path, details, desktop) : save(path, details, desktop, failure);
    if (done)
        ShowFieldsOnPalette(details, palette);
    palette.selectRow(PaletteRow::Name);
    return done;
}

}  // namespace

bool TransferDetails(DetailsFile::Mode mode, PersonalDetails &details, PaletteView &palette, DesktopServices &desktop)
{
    return transfer(mode, details, palette, desktop, nullptr);
}

QString SaveDetailsAtExit(PersonalDetails &details, PaletteView &palette, DesktopServices &desktop)
{
    if (details.fileRefused)
        return {};
    QString failure;
    transfer(DetailsFile::Save, details, palette, desktop, &failure);
    return failure;
}
