#include "detailsfile.h"

#include "app/paletteview.h"
#include "datafolder.h"
#include "desktopservices.h"
#include "detailsfields.h"
#include "detailsflag.h"
#include "personaldetails.h"
#include "textfile.h"

#include <QDir>

namespace {

bool load(const QString &path, PersonalDetails &details)
{
    const TextFileContents contents = ReadTextFile(path, DetailsFile::LineCount);
    if (!contents.opened || !contents.complete)
        return false;
    return DetailsFile::takeLines(contents.lines, details) == DetailsFile::LineCount;
}

bool save(const QString &path, const PersonalDetails &details, DesktopServices &desktop)
{
    QString reason;
    if (const Unstorable unstorable = FindUnstorable(details)) {
        reason = UnstorableMessage(details, unstorable);
    } else {
        const SaveResult saved = SaveTextFile(path, DetailsFile::lines(details));
        if (saved)
            return true;
        reason = saved.error;
    }
    desktop.ShowMessage(QStringLiteral("個人情報を保存できませんでした。\n保存先：%1\n%2")
                            .arg(QDir::toNativeSeparators(path), reason),
                        MessageStyle::Ok | MessageStyle::Exclamation);
    return false;
}

} // namespace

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
            *details.hotCorners.inOrder()[line - PersonalDetails::FieldCount]
                = FlagState(ReadFlagNumber(lines[line]));
    }
    return available;
}

} // namespace DetailsFile

void DetailsStartUp(PersonalDetails &details, PaletteView &palette, DesktopServices &desktop)
{
    details.hotCorners = HotCorners{};
    TakeFieldsFromPalette(details, palette);
    TransferDetails(DetailsFile::Load, details, palette, desktop);
}

bool TransferDetails(int mode, PersonalDetails &details, PaletteView &palette, DesktopServices &desktop)
{
    const QString path = DetailsFile::path(desktop);
    const bool done = mode == DetailsFile::Load ? load(path, details) : save(path, details, desktop);
    if (done)
        ShowFieldsOnPalette(details, palette);
    palette.selectRow(PaletteRow::Name);
    return done;
}
