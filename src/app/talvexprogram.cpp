#include "app/talvexprogram.h"

#include "app/addressline.h"
#include "details/detailsbackup.h"
#include "details/detailsfile.h"
#include "details/talve2.h"
#include "entrylog/entrylogwindows.h"
#include "help/helpmenu.h"
#include "app/talvex.h"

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
    if (m_palette)
        onClosing();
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

void TalvexProgram::saveDetails()
{
    // A failed save is reported here, while the program still runs.
    SaveDetailsAtExit(m_details, *m_palette, m_desktop);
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
    saveDetails();
    if (m_entryLog)
        m_entryLog->SavePending();
}

void TalvexProgram::onClosing()
{
    if (m_ended)
        return;
    m_ended = true;
    saveDetails();
    // What a failed save left in the open log window is saved before the
    // program ends.
    if (m_entryLog)
        m_entryLog->SaveBeforeExit();
    // Every other window ends with the program, without its own close handling.
    Q_EMIT finished();
}
