#pragma once

#include "core/logfilequeue.h"

#include <QObject>
#include <QPointer>

class DesktopServices;
class Setcont;
class lList;

// The entry log's two windows and what they share: at most one log window
// and one editor at a time, each created on first use, and EditIndex. The
// windows know nothing of each other: what one asks of the other is wired
// here.
class EntryLogWindows final : public QObject {
    Q_OBJECT
public:
    explicit EntryLogWindows(DesktopServices &desktop, QObject *parent = nullptr);
    ~EntryLogWindows() override;

    // The menu's "データベース...": creates the window (which loads the file)
    // if there is none, then shows and raises it.
    lList &ShowLog();
    // The window for the editor to store into: the open one, or a new one
    // shown for the purpose.
    lList &TouchLog();
    lList *logWindow() const;
    Setcont *editorWindow() const;

    // The log window's add and update actions, carried out by the editor.
    void NewEntry();
    void EditSelectedEntry();

    // Closes the log window, which saves what it holds, before the data
    // folder changes. False when it stays open: its save failed and the
    // user chose to keep it.
    bool CloseLog();

    // The program is ending: the open log window saves its list now.
    void SaveBeforeExit();
    // The session is ending: the open log window saves what is not saved.
    void SavePending();

    // The log file's reads and writes that run off this thread; its end
    // waits for them.
    LogFileQueue &fileQueue() { return m_fileQueue; }

    // Which list line the editor replaces; -1 for a new entry, or where no
    // editor is open.
    int EditIndex() const;

private:
    lList &createLog();
    Setcont &editor();

    DesktopServices &m_desktop;
    LogFileQueue m_fileQueue;  // first, so it ends last, after the windows
    QPointer<lList> m_log;
    QPointer<Setcont> m_editor;
};
