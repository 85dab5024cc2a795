/*
 * Keeps the version message as one fixed string, separate from its display, which goes through
 * whatever DesktopServices the caller passes in.
 */
#include "core/versiontext.h"

#include "core/desktopservices.h"

QString VersionText()
{
    return QStringLiteral("Talvex Ver2.01\n"
                          "\n"
                          " Talvex 開発チーム\n"
                          "   E-mail: talvex@example.com\n"
                          "   http://www.example.com/talvex/");
}

void ShowVersion(DesktopServices &desktop)
{
    desktop.ShowMessage(VersionText(), MessageStyle::Ok + MessageStyle::Information);
}
