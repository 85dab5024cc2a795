#pragma once

#include <QString>

// Shows what the command line has to say (--help, --version, a wrong option)
// where the user who typed it sees it: on the standard output and error, or,
// for a Windows program, which has none of its own, in the console it was
// started from, or else in a message box captioned "Talvex".
void ShowCommandLineText(const QString &output, const QString &errors);
