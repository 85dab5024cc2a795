#pragma once

#include <QPointer>

class DesktopServices;
class helps;

// The palette's help menu: the help window, at most one at a time, and the
// version message.
class HelpMenu final {
public:
    explicit HelpMenu(DesktopServices &desktop);
    // An open help window ends with the program.
    ~HelpMenu();

    HelpMenu(const HelpMenu &) = delete;
    HelpMenu &operator=(const HelpMenu &) = delete;

    // Shows the help window modeless, creating it if there is none.
    void ShowHelp();
    void ShowVersion();

    // The open help window, or null.
    helps *helpWindow() const;

private:
    DesktopServices &m_desktop;
    QPointer<helps> m_help;
};
