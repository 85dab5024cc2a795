/*
 * Starts the whole program on recorded desktop services and triggers items of the palette's menu
 * by their object names. Help must open a real window, whereas the version item must only send a
 * message, which the recorder catches. The recorder and the temporary folder are declared before
 * the program, so they outlive it.
 */
#include "desktop/fonts.h"
#include "help/helps.h"
#include "support/recordingdesktopservices.h"
#include "app/talvex.h"
#include "app/talvexprogram.h"
#include "core/versiontext.h"

#include <QAction>
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

// The palette's help menu reaches the help window and the version message.
class TestHelpMenu : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Fonts::installSubstitutes(); }
    void helpItemShowsOneHelpWindow();
    void versionItemShowsTheVersionMessage();

private:
    static QAction *menuItem(TalvexProgram &program, const char *name)
    {
        return program.palette()->findChild<QAction *>(QString::fromLatin1(name));
    }
    // Hidden windows are left out, so a help window that exists but is not showing does not count.
    static QList<helps *> helpWindows()
    {
        QList<helps *> found;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *h = qobject_cast<helps *>(w); h && h->isVisible())
                found << h;
        return found;
    }
};

void TestHelpMenu::helpItemShowsOneHelpWindow()
{
    QTemporaryDir folder;
    RecordingDesktopServices desktop;
    desktop.programFolder = folder.path();
    {
        // The inner block ends the program before the last check, which needs it gone.
        TalvexProgram program(desktop);
        program.start();
        QAction *help = menuItem(program, "help");
        QVERIFY(help);
        QVERIFY(helpWindows().isEmpty());
        help->trigger();
        // The second trigger must bring back the window already open, not add another.
        help->trigger();
        QCOMPARE(helpWindows().size(), 1);
        QCOMPARE(helpWindows().first()->windowTitle(), QStringLiteral("Talvexについて"));
        QCOMPARE(desktop.count(QStringLiteral("ShowMessage")), 0);
    }
    // The window ends with the program.
    QCOMPARE(helpWindows().size(), 0);
}

void TestHelpMenu::versionItemShowsTheVersionMessage()
{
    QTemporaryDir folder;
    RecordingDesktopServices desktop;
    desktop.programFolder = folder.path();
    TalvexProgram program(desktop);
    program.start();
    // Drops what was recorded during start, so that only the menu item's message is counted.
    desktop.clearCalls();
    QAction *ver = menuItem(program, "Ver");
    QVERIFY(ver);
    ver->trigger();
    const auto messages = desktop.callsOf(QStringLiteral("ShowMessage"));
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().text, VersionText());
    QCOMPARE(messages.first().number, 64);
    QVERIFY(helpWindows().isEmpty());
}

QTEST_MAIN(TestHelpMenu)
#include "test_helpmenu.moc"
