#include "entrylog/entrylogwindows.h"

#include "entrylog/llist.h"
#include "entrylog/setcont.h"

EntryLogWindows::EntryLogWindows(DesktopServices &desktop, QObject *parent) : QObject(parent), m_desktop(desktop) {}

// Windows still open end with the program, without their own close handling.
EntryLogWindows::~EntryLogWindows()
{
    delete m_editor.data();
    delete m_log.data();
}

lList *EntryLogWindows::logWindow() const
{
    return m_log;
}

Setcont *EntryLogWindows::editorWindow() const
{
    return m_editor;
}

namespace {

// Keeps slot on window until the window closes: a closed window is on its
// way out, and the next use creates a new one.
template<class Form> Form *track(QObject *owner, QPointer<Form> &slot, Form *window)
{
    slot = window;
    QObject::connect(window, &Form::closed, owner, [&slot, window] {
        if (slot == window)
            slot = nullptr;
    });
    return window;
}

}  // namespace

lList &EntryLogWindows::createLog()
{
    lList *log = track(this, m_log, new lList(m_desktop));
    connect(log, &lList::newEntryRequested, this, &EntryLogWindows::NewEntry);
    connect(log, &lList::editEntryRequested, this, &EntryLogWindows::EditSelectedEntry);
    log->useFileQueue(m_fileQueue);
    log->Form_Load();
    log->show();
    return *log;
}

lList &EntryLogWindows::ShowLog()
{
    if (!m_log)
        return createLog();
    m_log->show();
    m_log->raise();
    m_log->activateWindow();
    return *m_log;
}

lList &EntryLogWindows::TouchLog()
{
    return m_log ? *m_log : createLog();
}

Setcont &EntryLogWindows::editor()
{
    if (!m_editor) {
        Setcont *editor = track(this, m_editor, new Setcont(m_desktop));
        // The log window may have been closed meanwhile: a new one is opened,
        // and its list has no line of ours, so the entry is added as new.
        connect(editor, &Setcont::entrySet, this, [this](const QString &line, const QPersistentModelIndex &replacing) {
            TouchLog().StoreEntry(line, replacing);
        });
        editor->Form_Load();
    }
    return *m_editor;
}

int EntryLogWindows::EditIndex() const
{
    return m_editor ? m_editor->EditIndex() : -1;
}

void EntryLogWindows::NewEntry()
{
    editor().NewEntry();
    if (m_log)
        m_log->RefreshTotals();
}

void EntryLogWindows::EditSelectedEntry()
{
    // Nothing to open without a selected line; the editor is not created.
    const int selected = m_log ? m_log->ListIndex() : -1;
    if (selected < 0)
        return;
    editor().EditEntry(m_log->List(selected), m_log->lineAt(selected));
    m_log->RefreshTotals();
}

bool EntryLogWindows::CloseLog()
{
    return !m_log || m_log->close();
}

void EntryLogWindows::SaveBeforeExit()
{
    if (m_log)
        m_log->SaveBeforeExit();
}

void EntryLogWindows::SavePending()
{
    if (m_log)
        m_log->SavePending();
}
