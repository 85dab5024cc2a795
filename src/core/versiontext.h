#pragma once

#include <QString>

class DesktopServices;

// The version message: the program's name and version, an empty line, then
// three contact lines. LF only, no final line break.
QString VersionText();

// Shows the version message with the OK button and the information icon.
void ShowVersion(DesktopServices &desktop);
