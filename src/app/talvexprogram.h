#pragma once

#include "core/people.h"
#include "core/personaldetails.h"

#include <QObject>

#include <memory>

class DesktopServices;
class EntryLogWindows;
class HelpMenu;
class SingleInstance;
class TALVE2;
class TALVEX;

// The running program: owns the desktop services, the personal details and
// the palette, and connects the palette's menus to the other windows.
class TalvexProgram final : public QObject {
    Q_OBJECT
public:
    explicit TalvexProgram(DesktopServices &desktop, QObject *parent = nullptr);
    ~TalvexProgram() override;

    // Creates and shows the palette.
    void start();
    // Ends the program as the palette's close does (a signal, the end of the
    // event loop); once only, whichever comes first. Nobody is there to
    // answer: what cannot be saved is said on standard error, and the old
    // files stay as they were.
    void quit();
    // Another program asks the program to end (the installer, before it
    // replaces the program's files): as the palette's 終了 does, asking the
    // user where a save fails, and running on if told to stay.
    void endAsked();
    // The session is ending: everything is saved now, and the program runs
    // on until it is told to end; what cannot be saved is said on standard
    // error.
    void saveAll();
    // Another launch asked for the palette: restored if minimised, raised
    // and made active.
    void raisePalette();

    TALVEX *palette() const { return m_palette.get(); }
    PersonalDetails &details() { return m_details; }
    EntryLogWindows *entryLog() const { return m_entryLog.get(); }

    // The people whose details the program keeps, and the one shown now.
    const People &people() const { return *m_people; }
    const People::Person &person() const { return m_person; }
    // Switches to another person (an index into people().list()): the
    // details and an open log window are saved first, then both follow
    // into the person's folder. False when a save failed, or another copy
    // of the program holds that folder.
    bool switchToPerson(int index);
    // Adds a person and switches to them.
    bool addPerson(const QString &name);
    // Renames the person shown.
    bool renamePerson(const QString &name);
    // Removes the person shown (not the first): their folder goes into the
    // backup folder whole, and the first person is shown.
    bool removePerson();

Q_SIGNALS:
    // The palette closed and everything was saved: the program ends now.
    void finished();

private:
    void onDetailsStartUp();
    // The details dialog, built at its first use.
    TALVE2 &detailsDialog();
    // Who answers when a save at exit fails.
    enum class Answerer { User, Nobody };
    void onClosing();
    void saveDetails();
    // Puts a backup copy of the details file back and shows it.
    void restoreDetails();
    // Saves everything for the exit; true when the program ends now.
    bool saveForExit(Answerer answerer);
    // What could not be saved, one message each; empty when all was saved.
    QStringList saveEverything();
    void end();
    bool switchTo(const People::Person &person);
    // One palette per data folder: the folder of a person other than the
    // first is claimed as the program's own is at start. Null when another
    // copy holds it, which is asked to come forward.
    std::unique_ptr<SingleInstance> claimFolderOf(const People::Person &person);
    // The details of the person just switched to, on the palette.
    void loadPersonDetails();
    void showPeople();
    void tellPeopleError(const QString &what, const FileError &error);
    // ファイル → 人物's items, asking what they need.
    void askAddPerson();
    void askRenamePerson();
    void askRemovePerson();

    DesktopServices &m_desktop;
    bool m_ended = false;
    bool m_asking = false;  // the failed exit's message is up
    PersonalDetails m_details;
    std::unique_ptr<People> m_people;
    People::Person m_person;
    // The claim on the folder of a person other than the first; the first's
    // is the program's own, held from start to end.
    std::unique_ptr<SingleInstance> m_personClaim;
    std::unique_ptr<TALVEX> m_palette;
    std::unique_ptr<HelpMenu> m_help;
    std::unique_ptr<EntryLogWindows> m_entryLog;
    // Not a child of the palette, whose controls share its controls' names;
    // declared after the palette, so it ends first.
    std::unique_ptr<TALVE2> m_detailsDialog;
};
