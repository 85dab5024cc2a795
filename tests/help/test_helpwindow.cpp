/*
 * Tests the help window both alone and as HelpMenu opens it. Tests of design and loading build a
 * helps directly on the recording desktop, whose scale and screen size they may set first; tests
 * of focus, keys and lifetime go through openHelp(), which waits for activation. Each test gets a
 * fresh desktop and menu from init(), and cleanup() takes the menu down and checks that no help
 * window is left. Closing only schedules the deletion, so tests that expect a window to be gone
 * call destroyClosedWindows() first.
 */
#include "desktop/fonts.h"
#include "help/helplayout.h"
#include "help/helpmenu.h"
#include "help/helps.h"
#include "core/helptext.h"
#include "support/paletteicon.h"
#include "support/recordingdesktopservices.h"

#include <QAccessible>
#include <QApplication>
#include <QPointer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTest>

namespace {

// Finds the windows through the application rather than through the menu, so one the menu has lost
// track of is still counted.
QList<QWidget *> openHelpWindows()
{
    QList<QWidget *> found;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("helps") && !w->testAttribute(Qt::WA_WState_Hidden) && w->isVisible())
            found << w;
    return found;
}

void destroyClosedWindows()
{
    // Deferred deletions normally wait for control to return to the event loop. Asking for this
    // event type by name delivers them at once, for every object, without running other posted
    // events.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

class TestHelpWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void windowAsDesigned_data();
    void windowAsDesigned();
    void controlsAsDesigned();
    void resizingMovesNothing();
    void loadCentresAndFillsTheText();
    void okHasTheFocusAtOpening();
    void focusHopsFromTextToOk_data();
    void focusHopsFromTextToOk();
    void textStaysUnchanged();
    void okDestroysTheWindow();
    void escapeDoesWhatOkDoes();
    void screenReadersHearAWindow();
    void oneWindowHoweverOftenOpened();
    void openWindowEndsWithTheMenu();

private:
    // Declared before m_menu, which is built on a reference to it: members are destroyed in
    // reverse order, so the menu goes first.
    std::unique_ptr<RecordingDesktopServices> m_desktop;
    std::unique_ptr<HelpMenu> m_menu;

    helps *openHelp();
};

void TestHelpWindow::initTestCase()
{
    // Runs once before the first test, so the substitutes are in place before any window picks its
    // font and before installedFamily() is asked for the expected names.
    Fonts::installSubstitutes();
}

void TestHelpWindow::init()
{
    m_desktop = std::make_unique<RecordingDesktopServices>();
    m_menu = std::make_unique<HelpMenu>(*m_desktop);
}

void TestHelpWindow::cleanup()
{
    // The menu goes first, taking an open window with it; then windows closed earlier but still
    // awaiting deletion are flushed. Only after both steps does a count of zero show that nothing
    // leaked.
    m_menu.reset();
    destroyClosedWindows();
    QCOMPARE(openHelpWindows().size(), 0);
}

helps *TestHelpWindow::openHelp()
{
    m_menu->ShowHelp();
    helps *window = m_menu->helpWindow();
    // Keyboard focus exists only in an active window, so QApplication::focusWidget() would be
    // unreliable without this wait. A timeout only warns and the window is still returned; the
    // caller's own checks then decide. The result is null when the menu has no window.
    if (window && !QTest::qWaitForWindowActive(window))
        qWarning("the help window did not become active");
    return window;
}

void TestHelpWindow::windowAsDesigned_data()
{
    // An inch has 1440 twips, so the scale is 1440 divided by the dpi: 1440 / 120 = 12.
    QTest::addColumn<double>("twipsPerPixel");
    QTest::newRow("96 dpi") << 15.0;
    QTest::newRow("120 dpi") << 12.0;
    QTest::newRow("192 dpi") << 7.5;
}

void TestHelpWindow::windowAsDesigned()
{
    QFETCH(double, twipsPerPixel);
    // Set before the window is built, because the size is checked straight after construction,
    // without Form_Load().
    m_desktop->twipsPerPixel = {twipsPerPixel, twipsPerPixel};
    helps window(*m_desktop);
    QCOMPARE(window.objectName(), QStringLiteral("helps"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Talvexについて"));
    QVERIFY(ShowsPaletteIcon(window));
    // At 15 twips this gives 470 x 273 pixels. At 12 it is 587.5 x 341.25, which rounds to 588 x
    // 341, and at 7.5 it is 940 x 546.
    QCOMPARE(window.size(), QSize(qRound(7050 / twipsPerPixel), qRound(4095 / twipsPerPixel)));

    // No control box, no minimize or maximize button; a sizable border.
    const Qt::WindowFlags flags = window.windowFlags();
    QVERIFY(flags & Qt::Window);
    QVERIFY(flags & Qt::CustomizeWindowHint);
    QVERIFY(flags & Qt::WindowTitleHint);
    for (Qt::WindowType absent : {Qt::WindowSystemMenuHint, Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint,
                                  Qt::WindowMaximizeButtonHint})
        QVERIFY(!(flags & absent));
    // Equal minimum and maximum sizes would fix the window's size, whatever border it shows.
    QVERIFY(window.minimumSize() != window.maximumSize());

    QCOMPARE(window.palette().color(QPalette::Window), QColor(255, 255, 224));
    QVERIFY(window.autoFillBackground());
    QCOMPARE(window.font().family(), Fonts::installedFamily(Fonts::gothic()));
    QCOMPARE(window.font().pointSizeF(), 12.0);
}

void TestHelpWindow::controlsAsDesigned()
{
    helps window(*m_desktop);
    auto *text1 = window.findChild<QPlainTextEdit *>(QStringLiteral("Text1"));
    auto *command1 = window.findChild<QPushButton *>(QStringLiteral("Command1"));
    QVERIFY(text1);
    QVERIFY(command1);

    // Pixel values: 7 + 456 = 463, so in a window 470 pixels wide the box leaves a margin of 7 on
    // both sides.
    QCOMPARE(text1->geometry(), QRect(7, 7, 456, 218));
    QCOMPARE(text1->frameShape(), QFrame::NoFrame);
    QCOMPARE(text1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(text1->palette().color(QPalette::Base), QColor(255, 255, 224));
    QCOMPARE(text1->font().family(), Fonts::installedFamily(Fonts::gothic()));
    QCOMPARE(text1->font().pointSizeF(), 12.0);

    QCOMPARE(command1->text(), QStringLiteral("ＯＫ"));
    QCOMPARE(command1->geometry(), QRect(182, 231, 106, 36));
    QCOMPARE(command1->font().family(), Fonts::installedFamily(Fonts::proportionalGothic()));
    QCOMPARE(command1->font().pointSizeF(), 9.0);

    // Command1 is first in the tab order, then Text1.
    QCOMPARE(command1->nextInFocusChain(), static_cast<QWidget *>(text1));
}

void TestHelpWindow::resizingMovesNothing()
{
    helps *window = openHelp();
    QVERIFY(window);
    auto *text1 = window->findChild<QWidget *>(QStringLiteral("Text1"));
    auto *command1 = window->findChild<QWidget *>(QStringLiteral("Command1"));
    const QRect text1At = text1->geometry();
    const QRect command1At = command1->geometry();
    // One size is larger than the design and one smaller. At 200 x 120 the button, whose top is at
    // 231, lies outside the window and must still not be moved.
    for (QSize size : {QSize(700, 500), QSize(200, 120)}) {
        window->resize(size);
        // Lets pending resize and layout work run, so that a late move would show in the checks
        // below.
        QCoreApplication::processEvents();
        QCOMPARE(window->size(), size);
        QCOMPARE(text1->geometry(), text1At);
        QCOMPARE(command1->geometry(), command1At);
    }
}

void TestHelpWindow::loadCentresAndFillsTheText()
{
    m_desktop->screenPixels = {1280, 1024};
    helps window(*m_desktop);
    auto *text1 = window.findChild<QPlainTextEdit *>(QStringLiteral("Text1"));
    // Construction leaves the box empty; the text arrives with Form_Load(), which a window built
    // directly does not get by itself here.
    QVERIFY(text1->toPlainText().isEmpty());
    window.Form_Load();

    const QSize outer = window.frameGeometry().size();
    // Centring counts the frame, works in twips and rounds only at the end. An outer width of 470
    // gives (19200 - 7050) / 2 / 15 = 405.
    QCOMPARE(window.frameGeometry().topLeft(),
             QPoint(qRound((1280 * 15 - outer.width() * 15) / 2.0 / 15),
                    qRound((1024 * 15 - outer.height() * 15) / 2.0 / 15)));

    // The text box shows the 32 lines; the CR LF pairs are its line breaks.
    QStringList shown;
    for (QTextBlock block = text1->document()->begin(); block.isValid(); block = block.next())
        shown << block.text();
    // The last CR LF opens one more, empty block, hence 33 for 32 lines.
    QCOMPARE(shown.size(), 33);
    QCOMPARE(shown.mid(0, 32), HelpText::lines());
    QCOMPARE(shown.last(), QString());
}

void TestHelpWindow::okHasTheFocusAtOpening()
{
    helps *window = openHelp();
    QVERIFY(window);
    QCOMPARE(QApplication::focusWidget(), window->findChild<QWidget *>(QStringLiteral("Command1")));
}

void TestHelpWindow::focusHopsFromTextToOk_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("set focus") << QStringLiteral("setFocus");
    QTest::newRow("mouse click") << QStringLiteral("click");
    QTest::newRow("tab key") << QStringLiteral("tab");
    QTest::newRow("back tab key") << QStringLiteral("backtab");
}

void TestHelpWindow::focusHopsFromTextToOk()
{
    QFETCH(QString, how);
    helps *window = openHelp();
    QVERIFY(window);
    auto *text1 = window->findChild<QPlainTextEdit *>(QStringLiteral("Text1"));
    auto *command1 = window->findChild<QPushButton *>(QStringLiteral("Command1"));
    // Confirms the starting point: without it, the same check at the end could not show that focus
    // had returned.
    QCOMPARE(QApplication::focusWidget(), command1);

    // The click goes to the viewport because a scroll area receives its mouse events there. The
    // two key cases are sent to Command1, which holds the focus at that moment.
    if (how == QLatin1String("setFocus"))
        text1->setFocus(Qt::OtherFocusReason);
    else if (how == QLatin1String("click"))
        QTest::mouseClick(text1->viewport(), Qt::LeftButton, {}, QPoint(40, 20));
    else if (how == QLatin1String("tab"))
        QTest::keyClick(command1, Qt::Key_Tab);
    else
        QTest::keyClick(command1, Qt::Key_Backtab);

    QCOMPARE(QApplication::focusWidget(), command1);
    QVERIFY(!text1->hasFocus());
    QVERIFY(window->isVisible());
}

void TestHelpWindow::textStaysUnchanged()
{
    helps *window = openHelp();
    QVERIFY(window);
    auto *text1 = window->findChild<QPlainTextEdit *>(QStringLiteral("Text1"));
    QTest::mouseClick(text1->viewport(), Qt::LeftButton, {}, QPoint(40, 20));
    // Typed into whatever has the focus after the click, as real keys would be. The Delete key
    // that follows is sent straight to Text1, so the box itself has to refuse the edit.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("abc"));
    QTest::keyClick(text1, Qt::Key_Delete);
    // toPlainText() gives one LF for each block break, so the CR LF pairs of the source are
    // reduced to match.
    QCOMPARE(text1->toPlainText(), HelpText::text().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // The scroll bar still lets the whole text be read.
    QVERIFY(text1->verticalScrollBar()->maximum() > 0);
}

void TestHelpWindow::okDestroysTheWindow()
{
    helps *window = openHelp();
    QVERIFY(window);
    // QPointer turns null when the object is deleted, which a plain pointer could not tell.
    QPointer<helps> watch(window);
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);
    // The click only hides the window and schedules its deletion, so the plain pointer may still
    // be used here but not after the flush on the next line.
    QVERIFY(!window->isVisible());
    destroyClosedWindows();
    QVERIFY(watch.isNull());
    QVERIFY(!m_menu->helpWindow());
    QCOMPARE(openHelpWindows().size(), 0);
    QCOMPARE(m_desktop->count(QStringLiteral("ShowMessage")), 0);
}

void TestHelpWindow::escapeDoesWhatOkDoes()
{
    helps *window = openHelp();
    QVERIFY(window);
    QPointer<helps> watch(window);
    // Sent to the focused widget, as a real key press would be, so Escape has to work from there
    // and not only on the window itself.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!window->isVisible());
    destroyClosedWindows();
    QVERIFY(watch.isNull());
    QVERIFY(!m_menu->helpWindow());
}

// A window to screen readers, named by its caption; not a filler.
void TestHelpWindow::screenReadersHearAWindow()
{
    helps *window = openHelp();
    QVERIFY(window);
    // Asking for the interface creates it when needed, so no screen reader has to be running.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(window);
    QCOMPARE(accessible->role(), QAccessible::Window);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Talvexについて"));
}

void TestHelpWindow::oneWindowHoweverOftenOpened()
{
    helps *first = openHelp();
    QVERIFY(first);
    for (int i = 0; i < 3; ++i) {
        m_menu->ShowHelp();
        QCOMPARE(m_menu->helpWindow(), first);
        QCOMPARE(openHelpWindows().size(), 1);
    }
    // Moved by the user, it stays where it is when shown again.
    first->move(first->pos() + QPoint(30, 20));
    // Read back after the move rather than computed, so the check compares with where the window
    // really went. A ShowHelp() that centred an open window again would fail it.
    const QPoint movedTo = first->pos();
    m_menu->ShowHelp();
    QCOMPARE(first->pos(), movedTo);

    // Once destroyed, the next ShowHelp opens a new one.
    QTest::mouseClick(first->findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);
    // From here on first dangles; the new window is reached only through helpWindow().
    destroyClosedWindows();
    QCOMPARE(openHelpWindows().size(), 0);
    m_menu->ShowHelp();
    QVERIFY(m_menu->helpWindow());
    QCOMPARE(openHelpWindows().size(), 1);
    // The replacement must be loaded as well as shown: 33 blocks mean that it holds the full text.
    QCOMPARE(m_menu->helpWindow()->findChild<QPlainTextEdit *>(QStringLiteral("Text1"))->document()->blockCount(), 33);
}

void TestHelpWindow::openWindowEndsWithTheMenu()
{
    QPointer<helps> window = openHelp();
    QVERIFY(window);
    // No flush follows, so the menu must delete its window at once rather than schedule it.
    // cleanup() resets the already empty pointer again, which does nothing.
    m_menu.reset();
    QVERIFY(window.isNull());
}

QTEST_MAIN(TestHelpWindow)
#include "test_helpwindow.moc"
