#include "app/talvexmain.h"

#include "app/commandline.h"
#include "desktop/fontconfigload.h"
#include "desktop/fonts.h"
#include "desktop/platformwindows.h"
#include "desktop/qtdesktopservices.h"
#include "desktop/qttranslation.h"
#include "desktop/sessionbusconnect.h"
#include "desktop/startupstyle.h"
#include "app/talvex.h"
#include "app/talvexprogram.h"
#include "app/quitsignals.h"
#include "app/singleinstance.h"
#include "core/datafolder.h"
#include "core/leftovers.h"

#include <QApplication>
#include <QScopeGuard>
#include <QSessionManager>

#include <memory>

int TalvexMain(int argc, char *argv[], const std::function<void(QWidget *palette)> &started,
               const std::function<void(const char *step)> &step)
{
    const auto done = [&step](const char *name) {
        if (step)
            step(name);
    };
    done("loaded");
    if (const std::optional<int> exitCode = TakeCommandLine(argc, argv))
        return *exitCode;
    FontConfigLoad fontConfig;
    // The palette's menus stay in its window, where its design lays them out
    // and where a palette that never takes the focus can show them: a
    // desktop's global menu bar shows only the active window's. Nor does the
    // start then ask the session bus whether there is one.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    QApplication app(argc, argv);
    // The font database the load fills is the application's: it ends first.
    const auto fontConfigEnded = qScopeGuard([&fontConfig] { fontConfig.wait(); });
    QApplication::setApplicationName(QStringLiteral("talvex"));
    QApplication::setOrganizationName(QStringLiteral("talvex"));
    QGuiApplication::setDesktopFileName(QStringLiteral("com.example.Talvex"));
    // Only the palette's close ends the program, whatever other windows are open.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setStyle(CreateStartupStyle());
    fontConfig.applicationStarted();
    const SessionBusConnect sessionBus;
    InstallQtJapanese(app);
    done("application");

    QtDesktopServices desktop(CreatePlatformWindows());
    // Where the data files live is decided once a run: the folder is not
    // probed again at every load and save, and cannot change under them.
    const DataFolderPlan plan = PlanDataFolder(desktop);
    // A logout, a shutdown or kill end the program as its own close does.
    // Caught before the folder is claimed: a signal that comes as soon as the
    // claim shows waits in its socket until the event loop reads it.
    QuitSignals quitSignals;
    // A second launch over the same data folder brings the running palette
    // to the front instead of opening one over it. The claim comes before
    // any file is touched: the carry-over into the folder is its holder's.
    SingleInstance instance(plan.folder);
    if (!instance.claim())
        return 0;
    const QString dataFolder = CarryOutDataFolder(plan, desktop);
    // Where the carry-over failed, the files beside the program are used,
    // and that folder is claimed too.
    std::unique_ptr<SingleInstance> besideProgram;
    if (dataFolder != plan.folder) {
        besideProgram = std::make_unique<SingleInstance>(dataFolder);
        if (!besideProgram->claim())
            return 0;
    }
    ChooseDataFolder(dataFolder);
    // No save of this copy's is under way yet, and no other copy's can be.
    if ((besideProgram ? *besideProgram : instance).holdsFolder())
        SweepLeftoverTemporaries(dataFolder);
    done("data folder claimed");
    fontConfig.wait();
    done("font configuration read");
    Fonts::installSubstitutes();
    TalvexProgram program(desktop);
    for (SingleInstance *claim : {&instance, besideProgram.get()}) {
        if (!claim)
            continue;
        QObject::connect(claim, &SingleInstance::raiseRequested, &program, &TalvexProgram::raisePalette);
        QObject::connect(claim, &SingleInstance::endRequested, &program, &TalvexProgram::endAsked);
    }
    // exit, not quit: quit first asks every window to close, and the dialogs
    // that close only through their buttons would refuse.
    QObject::connect(
        &program, &TalvexProgram::finished, &app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    QObject::connect(&quitSignals, &QuitSignals::quitRequested, &program, &TalvexProgram::quit);
    // The session manager asks for the data first, and may end the program
    // without a signal afterwards.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &program, &TalvexProgram::saveAll,
                     Qt::DirectConnection);
    program.start();
    done("palette shown");
    Fonts::sayIfJapaneseFontMissing(desktop);
    if (started)
        started(program.palette());
    const int code = app.exec();
    // However the event loop ended, the exit's saves have run.
    program.quit();
    return code;
}
