/*
 * Opens the help window on demand, reusing the one already open, and passes the version request
 * on.
 */
#include "help/helpmenu.h"

#include "help/helps.h"
#include "core/versiontext.h"

HelpMenu::HelpMenu(DesktopServices &desktop) : m_desktop(desktop) {}

HelpMenu::~HelpMenu()
{
    // The pointer clears itself when the window is destroyed, and deleting null is harmless.
    delete m_help.data();
}

void HelpMenu::ShowHelp()
{
    if (!m_help) {
        m_help = new helps(m_desktop);
        m_help->Form_Load();
    }
    m_help->show();
    m_help->raise();
    m_help->activateWindow();
}

helps *HelpMenu::helpWindow() const
{
    return m_help.data();
}

void HelpMenu::ShowVersion()
{
    ::ShowVersion(m_desktop);
}
