#include "fonts.h"
#include "platformwindows.h"
#include "qtdesktopservices.h"
#include "talvexprogram.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("talvex"));
    QApplication::setOrganizationName(QStringLiteral("talvex"));
    QApplication::setQuitOnLastWindowClosed(false);
    Fonts::installSubstitutes();

    QtDesktopServices desktop(CreatePlatformWindows());
    TalvexProgram program(desktop);
    QObject::connect(&program, &TalvexProgram::finished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    program.start();
    return app.exec();
}
