#pragma once

#include "core/personaldetails.h"

#include <QObject>

#include <memory>

class DesktopServices;
class EntryLogWindows;
class HelpMenu;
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

    DesktopServices &m_desktop;
    bool m_ended = false;
    bool m_asking = false;  // the failed exit's message is up
    PersonalDetails m_details;
    std::unique_ptr<TALVEX> m_palette;
    std::unique_ptr<HelpMenu> m_help;
    std::unique_ptr<EntryLogWindows> m_entryLog;
    // Not a child of the palette, whose controls share its controls' names;
    // declared after the palette, so it ends first.
    std::unique_ptr<TALVE2> m_detailsDialog;
};
