#include "entrylog/entrylogwindows.h"

#include "entrylog/llist.h"
#include "entrylog/setcont.h"

EntryLogWindows::EntryLogWindows(DesktopServices &desktop, QObject *parent) : QObject(parent), m_desktop(desktop)
{
}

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
template <class Form>
Form *track(QObject *owner, QPointer<Form> &slot, Form *window)
{
    slot = window;
    QObject::connect(window, &Form::closed, owner, [&slot, window] {
        if (slot == window)
            slot = nullptr;
    });
    return window;
}

} // namespace

lList &EntryLogWindows::createLog()
{
    lList *log = track(this, m_log, new lList(m_desktop, *this));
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
    if (!m_editor)
        track(this, m_editor, new Setcont(m_desktop, *this))->Form_Load();
    return *m_editor;
}

void EntryLogWindows::NewEntry()
{
    editor().NewEntry();
}

void EntryLogWindows::EditSelectedEntry()
{
    // Nothing to open without a selected line; the editor is not created.
    if (!m_log || m_log->ListIndex() < 0)
        return;
    editor().EditSelectedEntry();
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
