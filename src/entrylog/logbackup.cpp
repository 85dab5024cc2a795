/*
 * Turns the backup copies of a data folder into chooser rows and into preview text, reading the
 * log file afresh for both, so nothing is kept between the calls.
 */
#include "entrylog/logbackup.h"

#include "core/databackup.h"
#include "core/entrylogfile.h"
#include "core/entrytotals.h"

namespace LogBackup {

QList<BackupChooser::Row> rows(const QString &dataFolder)
{
    QList<BackupChooser::Row> out;
    for (const DataBackup::Copy &copy : DataBackup::copiesIn(dataFolder)) {
        // A backup made without a log has no path and gets no row.
        if (copy.logPath.isEmpty())
            continue;
        const TextFileContents contents = ReadLog(copy.logPath);
        const EntryTotals totals = CountTotals(contents.lines);
        QString summary = QStringLiteral("総数 %1・勝 %2").arg(totals.total).arg(totals.won);
        if (!contents.complete)
            summary += QStringLiteral("（一部しか読み込めません）");
        out << BackupChooser::Row{BackupChooser::whenText(copy.made), summary, copy.logPath};
    }
    return out;
}

QString preview(const QString &copy)
{
    return ReadLog(copy).lines.join(u'\n');
}

}  // namespace LogBackup
