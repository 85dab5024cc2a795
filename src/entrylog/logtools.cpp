/*
 * Carries out the tools menu's commands for the log window: asking for a file, reading or writing
 * it, and showing the result. Export writes at once and reports the count. Import goes in steps:
 * the file is read and compared on the pool thread, the finished watcher brings the result back to
 * the window's thread, and the preview dialog hands the chosen lines to the log. The last folder
 * used is shared by export and import.
 */
#include "entrylog/logtools.h"

#include "core/desktopservices.h"
#include "core/csvfile.h"
#include "core/runonpool.h"
#include "desktop/japanesedialogs.h"
#include "entrylog/logbackup.h"
#include "entrylog/csvimportpreview.h"
#include "entrylog/llist.h"
#include "entrylog/monthlychart.h"

#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QStandardPaths>

LogTools::LogTools(lList &log, DesktopServices &desktop) : QObject(&log), m_log(log), m_desktop(desktop) {}

QString LogTools::folder() const
{
    if (!m_lastFolder.isEmpty())
        return m_lastFolder;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

void LogTools::exportCsv(bool shownOnly)
{
    const QString suggested = QDir(folder()).filePath(QStringLiteral("talvex.csv"));
    // The question before replacing a file is ours, in Japanese.
    const QString path
        = AskFileToSave(&m_log, QStringLiteral("CSV に書き出す"), suggested, QStringLiteral("CSV ファイル (*.csv)"));
    if (path.isEmpty())
        return;
    // Remembered before the write, so even after a failed export the next dialog starts here.
    m_lastFolder = QFileInfo(path).absolutePath();
    const QStringList lines = shownOnly ? m_log.ShownLines() : m_log.log().lines();
    if (CsvFile::Export(m_desktop, path, lines))
        m_desktop.ShowMessage(
            QStringLiteral("%1件を書き出しました。\n%2").arg(lines.size()).arg(QDir::toNativeSeparators(path)),
            MessageStyle::Information);
}

void LogTools::importCsv()
{
    const QString path = AskFileToOpen(&m_log, QStringLiteral("CSV から読み込む"), folder(),
                                       QStringLiteral("CSV ファイル (*.csv);;すべてのファイル (*)"));
    if (!path.isEmpty())
        importFile(path);
}

namespace {

// A CSV file as read for the preview, and its entries parted by the log.
struct ReadForPreview {
    EntryCsv::ReadResult read;
    EntryCsv::Novelty parted;
};

}  // namespace

void LogTools::importFile(const QString &path)
{
    m_lastFolder = QFileInfo(path).absolutePath();
    m_log.setEnabled(false);
    // A child of this object, so its callback cannot come after the tools are gone.
    auto *reading = new QFutureWatcher<ReadForPreview>(this);
    // Connected before setFuture, so that a quick read's finish is not missed.
    connect(reading, &QFutureWatcherBase::finished, this, [this, reading, path] {
        // This runs inside the watcher's own signal, so it is deleted only later, from the event
        // loop; result() below still needs it.
        reading->deleteLater();
        m_log.setEnabled(true);
        ReadForPreview file = reading->result();
        showImport(path, file.read, std::move(file.parted));
    });
    // The lines are shared, not copied: the log may change meanwhile, the
    // worker reads them as they were.
    reading->setFuture(RunOnPool<ReadForPreview>(m_reading, [path, log = m_log.log().lines()] {
        ReadForPreview file{CsvFile::Import(path), {}};
        if (file.read.error.isEmpty())
            file.parted = EntryCsv::PartByLog(file.read.lines, log);
        return file;
    }));
}

void LogTools::showImport(const QString &path, const EntryCsv::ReadResult &read, EntryCsv::Novelty parted)
{
    if (!read.error.isEmpty()) {
        m_desktop.ShowMessage(
            QStringLiteral("「%1」を読み込めませんでした。\n%2").arg(QDir::toNativeSeparators(path), read.error),
            MessageStyle::Exclamation);
        return;
    }
    // open() returns at once, so the dialog lives on the heap and deletes itself when closed.
    auto *preview = new CsvImportPreview(QDir::toNativeSeparators(path), read, std::move(parted), &m_log);
    preview->setAttribute(Qt::WA_DeleteOnClose);
    connect(preview, &QDialog::accepted, this, [this, preview] { m_log.ImportEntries(preview->chosenLines()); });
    preview->open();
}

void LogTools::showChart()
{
    // The chart deletes itself on close, which empties the QPointer; a closed chart is built anew
    // and an open one is brought forward.
    if (!m_chart)
        m_chart = new MonthlyChart(m_log, m_desktop);
    m_chart->refresh();
    m_chart->show();
    m_chart->raise();
    m_chart->activateWindow();
}

void LogTools::restoreBackup()
{
    const QString dataFolder = QFileInfo(m_log.path()).absolutePath();
    // exec() waits here, so the chooser can live on the stack; nothing is restored unless it is
    // accepted with a path.
    BackupChooser chooser(QStringLiteral("バックアップから戻す"), LogBackup::rows(dataFolder), LogBackup::preview,
                          &m_log);
    if (chooser.exec() == QDialog::Accepted && !chooser.chosenPath().isEmpty())
        m_log.RestoreLog(chooser.chosenPath());
}
