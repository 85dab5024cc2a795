#include "app/talvexprogram.h"

#include "app/addressline.h"
#include "core/desktopservices.h"
#include "details/detailsbackup.h"
#include "details/detailsfile.h"
#include "details/talve2.h"
#include "core/entrylogmessages.h"
#include "entrylog/entrylogwindows.h"
#include "entrylog/llist.h"
#include "help/helpmenu.h"
#include "app/talvex.h"

#include <QDir>

#include <cstdio>

TalvexProgram::TalvexProgram(DesktopServices &desktop, QObject *parent) : QObject(parent), m_desktop(desktop) {}

TalvexProgram::~TalvexProgram() = default;

void TalvexProgram::start()
{
    m_palette = std::make_unique<TALVEX>(m_desktop, m_details);
    connect(m_palette.get(), &TALVEX::detailsStartUp, this, &TalvexProgram::onDetailsStartUp);
    connect(m_palette.get(), &TALVEX::closing, this, &TalvexProgram::onClosing);
    m_help = std::make_unique<HelpMenu>(m_desktop);
    connect(m_palette.get(), &TALVEX::helpRequested, this, [this] { m_help->ShowHelp(); });
    connect(m_palette.get(), &TALVEX::versionRequested, this, [this] { m_help->ShowVersion(); });
    m_entryLog = std::make_unique<EntryLogWindows>(m_desktop);
    connect(m_palette.get(), &TALVEX::entryLogRequested, this, [this] { m_entryLog->ShowLog(); });
    connect(m_palette.get(), &TALVEX::restoreDetailsRequested, this, &TalvexProgram::restoreDetails);
    m_palette->Form_Load();
    m_palette->show();
}

void TalvexProgram::onDetailsStartUp()
{
    // The dialog is built when first opened: it edits the details in place
    // and reads them afresh at every opening, so nothing is lost by waiting,
    // and a start-up that never opens it does not pay for it.
    connect(m_palette.get(), &TALVEX::detailsDialogRequested, this, [this] { detailsDialog().OpenDetailsDialog(); });
    DetailsStartUp(m_details, *m_palette, m_desktop);
}

TALVE2 &TalvexProgram::detailsDialog()
{
    if (!m_detailsDialog) {
        m_detailsDialog = std::make_unique<TALVE2>(m_desktop, m_details, *m_palette);
        // The address row follows the new address parts; the name row stays selected.
        connect(m_detailsDialog.get(), &TALVE2::detailsSet, this, [this] { RefreshAddressLine(*m_palette); });
    }
    return *m_detailsDialog;
}

// The exit sequence itself, not the palette's close: a close is refused
// while the details dialog blocks the palette.
void TalvexProgram::quit()
{
    if (!m_palette || m_ended)
        return;
    saveForExit(Answerer::Nobody);
    end();
}

void TalvexProgram::raisePalette()
{
    if (!m_palette || m_ended)
        return;
    m_palette->setWindowState((m_palette->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    m_palette->show();
    m_palette->raise();
    m_palette->activateWindow();
}

QStringList TalvexProgram::saveEverything()
{
    QStringList failures;
    const QString details = SaveDetailsAtExit(m_details, *m_palette, m_desktop);
    if (!details.isEmpty())
        failures << details;
    if (lList *log = m_entryLog ? m_entryLog->logWindow() : nullptr) {
        const LogTransfer saved = log->document().saveNow();
        if (saved.status == LogTransfer::Failed)
            failures << EntryLogMessages::saveFailed(QDir::toNativeSeparators(log->document().path()), saved.error);
    }
    return failures;
}

namespace {

void sayUnsaved(const QStringList &failures)
{
    const QString text = QStringLiteral("talvex: 保存できなかったものがあります。ファイルは前のままです。\n")
        + failures.join(u"\n") + u'\n';
    std::fputs(text.toLocal8Bit().constData(), stderr);
}

}  // namespace

bool TalvexProgram::saveForExit(Answerer answerer)
{
    if (m_asking)
        return false;  // the message up answers for this exit
    for (;;) {
        const QStringList failures = saveEverything();
        if (failures.isEmpty())
            return true;
        if (answerer == Answerer::Nobody) {
            sayUnsaved(failures);
            return true;
        }
        const QString question = failures.join(u"\n\n")
            + QStringLiteral("\n\n再試行でもう一度保存します。保存せずに終了すると、保存できなかった変更はなくなります"
                             "（ファイルは前のまま残ります）。戻るでは終了せずに続けます。");
        m_asking = true;
        const int answer = m_desktop.ShowMessage(question, MessageStyle::RetryQuitStay | MessageStyle::Exclamation);
        m_asking = false;
        if (m_ended)
            return true;  // a signal ended the program meanwhile
        if (answer == MessageButton::QuitUnsaved)
            return true;
        if (answer != MessageButton::Retry)
            return false;  // 戻る, or the box closed: nothing is lost by staying
    }
}

void TalvexProgram::saveDetails()
{
    // A failed save is reported here, while the program still runs.
    TransferDetails(DetailsFile::Save, m_details, *m_palette, m_desktop);
}

void TalvexProgram::restoreDetails()
{
    // The details as they stand go into the file, and so into the backup
    // the restore makes first.
    saveDetails();
    if (!DetailsBackup::chooseAndRestore(m_desktop, DetailsFile::path(m_desktop), m_palette.get()))
        return;
    m_details.fileUnread = false;
    TransferDetails(DetailsFile::Load, m_details, *m_palette, m_desktop);
    RefreshAddressLine(*m_palette);
}

void TalvexProgram::saveAll()
{
    if (!m_palette || m_ended)
        return;
    const QStringList failures = saveEverything();
    if (!failures.isEmpty())
        sayUnsaved(failures);
}

void TalvexProgram::onClosing()
{
    if (m_ended)
        return;
    if (!saveForExit(Answerer::User)) {
        m_palette->refuseClose();
        return;
    }
    end();
}

void TalvexProgram::end()
{
    if (m_ended)
        return;
    m_ended = true;
    // Every other window ends with the program, without its own close handling.
    Q_EMIT finished();
}
