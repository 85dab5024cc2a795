#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What the command line asks of a run: --help, --version, --data-dir DIR.
struct CommandLine {
    // Set where the run ends at once, with what to print: help and version
    // end with 0 on stdout, a wrong command line with 2 on stderr.
    std::optional<int> exitCode;
    QString output;
    QString errors;
    // The folder given with --data-dir, absolute; empty where none was.
    QString dataFolder;
};

// Reads arguments (the program's name first). The options Qt's own
// application object takes (-platform, -display, -session, ...) are let
// through, so that it still sees them.
CommandLine ParseCommandLine(const QStringList &arguments);

// The program's command line at start, before the application object
// exists: prints what it has to say and returns the exit code where the run
// ends here; otherwise makes the chosen data folder the data folder.
std::optional<int> TakeCommandLine(int argc, char *argv[]);
