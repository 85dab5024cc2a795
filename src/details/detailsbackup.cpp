/*
 * Lists the backups of the details file, previews one and restores the one chosen.
 * chooseAndRestore ties these together: it looks for copies in the folder of the file at path,
 * hands preview to the dialog as its callback, and has RestoreBackup put the choice back.
 */
#include "details/detailsbackup.h"

#include "core/databackup.h"
#include "core/restorebackup.h"
#include "core/textfile.h"
#include "details/detailsfields.h"
#include "details/detailsfile.h"
#include "core/personaldetails.h"

#include <QFileInfo>

namespace DetailsBackup {

QList<BackupChooser::Row> rows(const QString &dataFolder)
{
    QList<BackupChooser::Row> out;
    for (const DataBackup::Copy &copy : DataBackup::copiesIn(dataFolder)) {
        if (copy.detailsPath.isEmpty())
            continue;
        const TextFileContents contents = ReadTextFile(copy.detailsPath, DetailsFile::LineCount);
        // Zero-based, matching the place of 氏名 in the field order, so a copy needs at least three
        // lines to show a name.
        constexpr int NameLine = 2;
        const QString summary = contents.lines.size() > NameLine
            ? QStringLiteral("氏名：%1").arg(contents.lines[NameLine])
            : QStringLiteral("（読み込めません）");
        out << BackupChooser::Row{BackupChooser::whenText(copy.made), summary, copy.detailsPath};
    }
    return out;
}

QString preview(const QString &copy)
{
    const TextFileContents contents = ReadTextFile(copy, DetailsFile::LineCount);
    QStringList lines;
    // Bounded by both counts, so a cut-off copy shows the lines it has.
    for (int field = 0; field < PersonalDetails::FieldCount && field < contents.lines.size(); ++field)
        lines << QStringLiteral("%1：%2").arg(FieldLabel(field), contents.lines[field]);
    if (!contents.complete)
        lines << QStringLiteral("（このバックアップは一部しか読み込めません）");
    return lines.join(u'\n');
}

bool chooseAndRestore(DesktopServices &desktop, const QString &path, QWidget *parent)
{
    BackupChooser chooser(QStringLiteral("個人情報をバックアップから戻す"), rows(QFileInfo(path).absolutePath()),
                          preview, parent);
    // Cancelling or choosing nothing leaves before RestoreBackup is called.
    if (chooser.exec() != QDialog::Accepted || chooser.chosenPath().isEmpty())
        return false;
    return RestoreBackup(desktop, chooser.chosenPath(), path);
}

}  // namespace DetailsBackup
