/*
 * Runs the palette from start to exit and decides which person's data it works on. Signals from
 * the palette, from the folder claims and from TalvexMain arrive here and act on one shared
 * details record, which the palette and the details dialog hold by reference. Every exit path
 * tries to save and then goes through end(), whose flag turns later requests into no-ops. Changing
 * person goes through switchTo(), which saves under the old data folder before choosing the new
 * one; renaming and removing rely on it to leave a folder first.
 */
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
#include "app/singleinstance.h"
#include "app/talvex.h"
#include "core/datafolder.h"
#include "core/desktopservices.h"
#include "desktop/japanesedialogs.h"
#include "core/leftovers.h"
#include "details/detailsfields.h"

#include <QDir>
#include <QFileInfo>

#include <QDir>

#include <cstdio>

// Builds no windows: TalvexMain connects the claims and quit signals before it calls start(), so
// the handlers they reach test m_palette for null first.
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
    m_people = std::make_unique<People>(DataFolder(m_desktop));
    // The first person is the fallback and takes no claim of its own here, since TalvexMain has
    // claimed the data folder before start() runs.
    m_person = m_people->first();
    // The person shown when the program last ran comes back, unless another
    // copy has their folder now.
    const People::Person last = m_people->lastShown();
    if (!last.first) {
        if (std::unique_ptr<SingleInstance> claim = claimFolderOf(last)) {
            m_personClaim = std::move(claim);
            m_person = last;
            // This has to happen before Form_Load() below, because loading the details reads from
            // whichever data folder is chosen by then.
            ChooseDataFolder(last.folder);
        }
    }
    connect(m_palette.get(), &TALVEX::personChosen, this, &TalvexProgram::switchToPerson);
    connect(m_palette.get(), &TALVEX::addPersonRequested, this, &TalvexProgram::askAddPerson);
    connect(m_palette.get(), &TALVEX::renamePersonRequested, this, &TalvexProgram::askRenamePerson);
    connect(m_palette.get(), &TALVEX::removePersonRequested, this, &TalvexProgram::askRemovePerson);
    showPeople();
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
    // The dialog is kept after its first opening, so the connection below is made once and the
    // address row is refreshed once per detailsSet.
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
    // TalvexMain calls quit() again after the event loop ends; m_ended makes that second call do
    // nothing when an exit has already run.
    if (!m_palette || m_ended)
        return;
    // The result is ignored on purpose: with nobody to answer, the program ends even if a save
    // failed or a question from another exit is still up.
    saveForExit(Answerer::Nobody);
    end();
}

void TalvexProgram::endAsked()
{
    if (!m_palette || m_ended)
        return;
    // Unlike quit(), this can leave the program running: the user may choose to stay, or a
    // question may already be open.
    if (saveForExit(Answerer::User))
        end();
}

void TalvexProgram::raisePalette()
{
    if (!m_palette || m_ended)
        return;
    // Only the minimized bit is cleared, so a window that was maximized before being minimized
    // comes back maximized.
    m_palette->setWindowState((m_palette->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    m_palette->show();
    m_palette->raise();
    m_palette->activateWindow();
}

// Tries both saves whatever the first one gives, so a details failure does not cost the entry log
// its save. An empty list means nothing failed; otherwise there is one message per failure,
// details first.
QStringList TalvexProgram::saveEverything()
{
    QStringList failures;
    const QString details = SaveDetailsAtExit(m_details, *m_palette, m_desktop);
    if (!details.isEmpty())
        failures << details;
    // The log is saved only while its window exists; before start() has made m_entryLog, or with
    // no log window, this part is skipped.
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

// Returns true when the exit may go on, which is not the same as everything being saved: it is
// also true after the user chose to quit unsaved, or when failures were only written to stderr.
// False means the program stays open.
bool TalvexProgram::saveForExit(Answerer answerer)
{
    if (m_asking)
        return false;  // the message up answers for this exit
    // Each Retry saves everything again and rebuilds the question from what still fails. If
    // details and log both fail, the message has two paragraphs; if a retry then saves the
    // details, the next message names only the log, and once that is saved too the loop returns
    // true.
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
        // Other exit requests can arrive while the message is open. The flag keeps them from
        // stacking a second question on top of it.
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
    // the restore makes first: where they cannot be saved (and told so), a
    // restore would throw them away. A file too large to read is what a
    // restore is for.
    if (!TransferDetails(DetailsFile::Save, m_details, *m_palette, m_desktop) && !m_details.fileRefused)
        return;
    if (!DetailsBackup::chooseAndRestore(m_desktop, DetailsFile::path(m_desktop), m_palette.get()))
        return;
    // The flag described the file as it was before the restore, so it is cleared before the
    // restored file is loaded.
    m_details.fileUnread = false;
    TransferDetails(DetailsFile::Load, m_details, *m_palette, m_desktop);
    RefreshAddressLine(*m_palette);
}

// Saves without ending: m_ended stays false, so the program can carry on if the session does not
// close after all. Failures go to stderr, with no question asked.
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
        // This must be called while closing() is still being handled, since the palette looks to
        // its handler for the refusal.
        m_palette->refuseClose();
        return;
    }
    end();
}

void TalvexProgram::end()
{
    if (m_ended)
        return;
    // Set before the signal goes out, so anything that calls back into an exit path from
    // finished() finds the exit already done.
    m_ended = true;
    // Every other window ends with the program, without its own close handling.
    Q_EMIT finished();
}

// --- People ----------------------------------------------------------------

void TalvexProgram::showPeople()
{
    const QList<People::Person> all = m_people->list();
    QStringList names;
    int current = 0;
    for (const People::Person &person : all) {
        // People are matched by folder, not by name. The size is read before the name is appended,
        // so it is that person's index: with two names already collected, a match gives 2. Without
        // a match the first entry is marked.
        if (person.folder == m_person.folder)
            current = int(names.size());
        names << person.name;
    }
    m_palette->showPeople(names, current);
}

bool TalvexProgram::switchToPerson(int index)
{
    const QList<People::Person> all = m_people->list();
    // The list is read again here, so an index from the menu is checked against its present length
    // before use.
    if (index < 0 || index >= all.size())
        return false;
    const bool switched = switchTo(all[index]);
    showPeople();  // the menu's tick back on the person shown, when the switch did not go ahead
    return switched;
}

// Changes person in two stages. Up to the claim, any refusal returns false with m_person and the
// data folder untouched; after it, the switch goes through. Switching to the person already shown
// succeeds at once, without saving.
bool TalvexProgram::switchTo(const People::Person &person)
{
    if (person.folder == m_person.folder)
        return true;
    if (m_entryLog->editorWindow()) {
        m_desktop.ShowMessage(QStringLiteral("応募の入力を終えてから、人物を切り替えてください。"),
                              MessageStyle::Exclamation);
        return false;
    }
    // Everything is saved first; what cannot be saved keeps this person.
    if (!TransferDetails(DetailsFile::Save, m_details, *m_palette, m_desktop))
        return false;
    // Noted before CloseLog(), which would lose the answer; the log is reopened for whichever
    // person ends up shown.
    const bool logWasOpen = m_entryLog->logWindow();
    if (!m_entryLog->CloseLog())
        return false;
    std::unique_ptr<SingleInstance> claim;
    if (!person.first && !(claim = claimFolderOf(person))) {
        m_desktop.ShowMessage(
            QStringLiteral("「%1」の個人情報は、別に起動した Talvex が開いています。そちらを前に出しました。")
                .arg(person.name),
            MessageStyle::Exclamation);
        if (logWasOpen)
            m_entryLog->ShowLog();
        return false;
    }
    // The new claim is already held when this assignment drops the old one. For the first person
    // the new claim is null, so only the release takes place.
    m_personClaim = std::move(claim);
    m_person = person;
    // The settings, the details and the reopened log below all depend on this choice, so it comes
    // before them.
    ChooseDataFolder(person.folder);
    // Failing to remember the person is reported but does not undo the switch; it matters only to
    // the next start.
    if (QString failure; !m_people->rememberShown(person, &failure))
        m_desktop.ShowMessage(failure, MessageStyle::Ok | MessageStyle::Exclamation);
    m_palette->loadSettings();
    loadPersonDetails();
    showPeople();
    if (logWasOpen)
        m_entryLog->ShowLog();
    return true;
}

// Returns null when another running copy has the folder. Otherwise the caller owns the claim, and
// its connections last as long as it does.
std::unique_ptr<SingleInstance> TalvexProgram::claimFolderOf(const People::Person &person)
{
    auto claim = std::make_unique<SingleInstance>(person.folder);
    if (!claim->claim())
        return nullptr;
    if (claim->holdsFolder())
        SweepLeftoverTemporaries(person.folder);
    connect(claim.get(), &SingleInstance::raiseRequested, this, &TalvexProgram::raisePalette);
    connect(claim.get(), &SingleInstance::endRequested, this, &TalvexProgram::endAsked);
    return claim;
}

void TalvexProgram::loadPersonDetails()
{
    // Assigned in place, because the palette and the dialog keep references to this object.
    // Clearing it first keeps the last person's values from surviving a load that fails.
    m_details = PersonalDetails{};
    if (QFileInfo::exists(DetailsFile::path(m_desktop))) {
        TransferDetails(DetailsFile::Load, m_details, *m_palette, m_desktop);
    } else {
        // A new person's palette starts empty, not with the last one's details.
        ShowFieldsOnPalette(m_details, *m_palette);
        m_palette->selectRow(PaletteRow::Name);
    }
    RefreshAddressLine(*m_palette);
}

void TalvexProgram::tellPeopleError(const QString &what, const FileError &error)
{
    m_desktop.ShowMessage(QStringLiteral("%1\n%2").arg(what, error.message()), MessageStyle::Exclamation);
}

// False can also mean that the person was added but the switch was refused, for instance because
// an entry editor is open. The list is therefore shown again before switching.
bool TalvexProgram::addPerson(const QString &name)
{
    if (const People::NameProblem problem = m_people->check(name); problem != People::NameProblem::None) {
        m_desktop.ShowMessage(People::problemText(problem), MessageStyle::Exclamation);
        return false;
    }
    People::Person added;
    if (const FileError error = m_people->add(name, &added)) {
        tellPeopleError(QStringLiteral("人物「%1」を追加できませんでした。").arg(name), error);
        return false;
    }
    showPeople();
    return switchTo(added);
}

bool TalvexProgram::renamePerson(const QString &name)
{
    if (name == m_person.name)
        return true;
    if (const People::NameProblem problem = m_people->check(name, m_person.name);
        problem != People::NameProblem::None) {
        m_desktop.ShowMessage(People::problemText(problem), MessageStyle::Exclamation);
        return false;
    }
    // A person's folder is renamed while the program is not using it.
    const People::Person renaming = m_person;
    // Switching to the first person saves this one's details and releases the claim on the folder.
    // If that is refused, nothing has been renamed. The copy above is needed because switchTo()
    // overwrites m_person.
    if (!renaming.first && !switchTo(m_people->first()))
        return false;
    People::Person renamed;
    const FileError error = m_people->rename(renaming, name, &renamed);
    if (error)
        tellPeopleError(QStringLiteral("「%1」の名前を変更できませんでした。").arg(renaming.name), error);
    // The first person was never switched away from, so only the record is read again. Others are
    // switched back to, under the old folder if the rename failed and the new one if it worked.
    // The return value reports the rename alone, even if switching back is refused.
    if (renaming.first)
        m_person = m_people->first();
    else
        switchTo(error ? m_people->byFolder(renaming.folder) : renamed);  // where the folder is now
    showPeople();
    return !error;
}

bool TalvexProgram::removePerson()
{
    if (m_person.first)
        return false;
    const People::Person removing = m_person;
    // Leaving the person first saves their details into the folder before it is put away. If the
    // removal then fails, the first person stays shown and the other remains available in the
    // menu.
    if (!switchTo(m_people->first()))
        return false;
    QString keptAs;
    if (const FileError error
        = m_people->remove(removing, QDateTime(m_desktop.Today(), QTime::currentTime()), &keptAs)) {
        tellPeopleError(QStringLiteral("人物「%1」を削除できませんでした。").arg(removing.name), error);
        showPeople();
        return false;
    }
    showPeople();
    m_desktop.ShowMessage(
        QStringLiteral(
            "人物「%1」を一覧から外しました。その人の個人情報と応募データは次のフォルダーに残してあります。\n%2")
            .arg(removing.name, QDir::toNativeSeparators(keptAs)),
        MessageStyle::Information);
    return true;
}

void TalvexProgram::askAddPerson()
{
    // No value means there is no name to act on. An empty text is still a value and goes on to the
    // name check in addPerson().
    if (const std::optional<QString> name
        = AskForText(m_palette.get(), QStringLiteral("人物を追加"), QStringLiteral("新しい人物の名前(&N)：")))
        addPerson(*name);
}

void TalvexProgram::askRenamePerson()
{
    // The present name is offered as the starting text; accepting it unchanged makes
    // renamePerson() return at once.
    if (const std::optional<QString> name
        = AskForText(m_palette.get(), QStringLiteral("名前を変更"),
                     QStringLiteral("「%1」の新しい名前(&N)：").arg(m_person.name), m_person.name))
        renamePerson(*name);
}

void TalvexProgram::askRemovePerson()
{
    // Tested here as well as in removePerson(), so that the user is not asked to confirm a removal
    // that would be turned down.
    if (m_person.first)
        return;
    if (m_desktop.ShowMessage(
            QStringLiteral(
                "人物「%1」を一覧から外します。その人の個人情報と応募データはバックアップのフォルダーに残します。")
                .arg(m_person.name),
            MessageStyle::OkCancel | MessageStyle::Question)
        == MessageButton::Ok)
        removePerson();
}
