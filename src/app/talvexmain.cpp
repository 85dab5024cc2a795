#include "app/talvexmain.h"

#include "app/commandline.h"
#include "desktop/fonts.h"
#include "desktop/platformwindows.h"
#include "desktop/qtdesktopservices.h"
#include "app/talvex.h"
#include "app/talvexprogram.h"

#include <QApplication>

int TalvexMain(int argc, char *argv[], const std::function<void(QWidget *palette)> &started)
{
    if (const std::optional<int> exitCode = TakeCommandLine(argc, argv))
        return *exitCode;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("talvex"));
    QApplication::setOrganizationName(QStringLiteral("talvex"));
    QGuiApplication::setDesktopFileName(QStringLiteral("com.example.Talvex"));
    // Only the palette's close ends the program, whatever other windows are open.
    QApplication::setQuitOnLastWindowClosed(false);
    Fonts::installSubstitutes();

    QtDesktopServices desktop(CreatePlatformWindows());
    TalvexProgram program(desktop);
    QObject::connect(&program, &TalvexProgram::finished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    program.start();
    if (started)
        started(program.palette());
    return app.exec();
}
