/*
 * Checks how a drop onto a window is routed, from raw facts to the steps carried out. Tables cover
 * the sorting of window class names and automation control types, the first route chosen from the
 * combined facts, and the route left once setting a value is refused. The last test runs the whole
 * drop against a recorder that accepts or refuses steps, comparing both the route reported and the
 * steps tried.
 */
#include "desktop/windows/windowsdroproute.h"

#include <QStringList>
#include <QTest>

// QTest keeps table cells as QVariant, so these types must be declared as metatypes before a
// column or QFETCH uses them.
Q_DECLARE_METATYPE(WindowsDropRoute)
Q_DECLARE_METATYPE(WindowsDropFacts)
Q_DECLARE_METATYPE(WindowClassKind)
Q_DECLARE_METATYPE(ElementKind)

class TestWindowsDropRoute : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QTest pairs a slot with the one of the same name ending in _data and runs it once per row,
    // so the two names must change together.
    void firstRoute_data();
    void firstRoute();
    void afterValueRefused_data();
    void afterValueRefused();
    void windowClass_data();
    void windowClass();
    void element_data();
    void element();
    void steps_data();
    void steps();
};

namespace {

using C = WindowClassKind;
using E = ElementKind;
using R = WindowsDropRoute;

// Another program's window of its own class, as UI Automation tells it.
WindowsDropFacts told(E element, bool valuePattern, bool readOnly = false, bool enabled = true)
{
    // The window class stays at its default here, so these rows turn on what automation reported.
    WindowsDropFacts f;
    f.window = true;
    f.answered = true;
    f.element = element;
    f.valuePattern = valuePattern;
    f.valueReadOnly = readOnly;
    f.enabled = enabled;
    return f;
}

// Only the class is known; answered and the element facts keep their defaults.
WindowsDropFacts ofClass(C windowClass)
{
    WindowsDropFacts f;
    f.window = true;
    f.windowClass = windowClass;
    return f;
}

// Stands for a window whose class decides nothing and whose automation gave no answer, the base to
// which other rows add one fact.
WindowsDropFacts untold()
{
    return ofClass(C::Other);
}

// The facts come in by value, so a row's change touches its own copy and can be written inside the
// table.
template<class F> WindowsDropFacts with(WindowsDropFacts f, F change)
{
    change(f);
    return f;
}

}  // namespace

// Many rows differ from a neighbour in one fact, which pins down which fact wins when several
// apply. Keep such pairs together when changing the routing.
void TestWindowsDropRoute::firstRoute_data()
{
    QTest::addColumn<WindowsDropFacts>("facts");
    QTest::addColumn<WindowsDropRoute>("route");

    QTest::newRow("no window at all") << WindowsDropFacts{} << R::Nothing;
    QTest::newRow("our own window") << with(untold(), [](auto &f) { f.ownProcess = true; }) << R::OwnWidget;
    // Being our own process outranks the caption: the same overFrame fact on another program's
    // window gives Nothing.
    QTest::newRow("our own window's caption")
        << with(untold(), [](auto &f) { f.ownProcess = f.overFrame = true; }) << R::OwnWidget;
    QTest::newRow("notepad's EDIT") << ofClass(C::Text) << R::SetText;
    // The caption outranks the class, since an EDIT alone would give SetText.
    QTest::newRow("another program's caption, over an EDIT's window")
        << with(ofClass(C::Text), [](auto &f) { f.overFrame = true; }) << R::Nothing;
    QTest::newRow("another program's caption") << with(untold(), [](auto &f) { f.overFrame = true; }) << R::Nothing;
    QTest::newRow("the desktop") << with(untold(), [](auto &f) { f.desktop = true; }) << R::Nothing;
    QTest::newRow("a classic button") << ofClass(C::NoText) << R::Nothing;
    // The class outranks automation: NoText by itself would give Nothing, yet the Text class still
    // gives SetText.
    QTest::newRow("an EDIT, whatever automation says")
        << with(told(E::NoText, false), [](auto &f) { f.windowClass = C::Text; }) << R::SetText;
    // Silence from automation leads to Paste, not to Nothing, so a slow program can still receive
    // the text.
    QTest::newRow("automation does not answer in time") << untold() << R::Paste;
    QTest::newRow("browser field with the Value pattern") << told(E::TextField, true) << R::ValuePattern;
    QTest::newRow("field without the Value pattern") << told(E::TextField, false) << R::Paste;
    // Read-only ends the drop here; it must not fall back to Paste as a field without the Value
    // pattern does.
    QTest::newRow("read-only field") << told(E::TextField, true, true) << R::Nothing;
    QTest::newRow("disabled field") << told(E::TextField, true, false, false) << R::Nothing;
    // Enabled, these same facts give Paste, so disabled has to be checked on the paste path as
    // well.
    QTest::newRow("disabled field without Value") << told(E::TextField, false, false, false) << R::Nothing;
    QTest::newRow("editable combo box") << told(E::ComboBox, true) << R::ValuePattern;
    QTest::newRow("drop-down list") << told(E::ComboBox, true, true) << R::Nothing;
    // Unlike a text field, a combo box without the Value pattern is not pasted into; the same goes
    // for a document.
    QTest::newRow("combo box without Value") << told(E::ComboBox, false) << R::Nothing;
    QTest::newRow("editable document") << told(E::Document, true) << R::ValuePattern;
    QTest::newRow("a page's background") << told(E::Document, true, true) << R::Nothing;
    QTest::newRow("a document without Value") << told(E::Document, false) << R::Nothing;
    QTest::newRow("a window that tells nothing of its insides") << told(E::BareWindow, false) << R::Paste;
    QTest::newRow("a button, a picture, a title bar") << told(E::NoText, false) << R::Nothing;
    // A Value pattern is not enough by itself: the element must also be of a kind that takes text.
    QTest::newRow("a slider with a value") << told(E::NoText, true) << R::Nothing;
}

void TestWindowsDropRoute::firstRoute()
{
    QFETCH(WindowsDropFacts, facts);
    QFETCH(WindowsDropRoute, route);
    QCOMPARE(ChooseWindowsDropRoute(facts), route);
}

// These three facts all start on ValuePattern in the first-route table, so a refusal can really
// occur for them. Only the text field has a second route.
void TestWindowsDropRoute::afterValueRefused_data()
{
    QTest::addColumn<WindowsDropFacts>("facts");
    QTest::addColumn<WindowsDropRoute>("route");
    QTest::newRow("a field takes typing") << told(E::TextField, true) << R::Paste;
    QTest::newRow("a combo box") << told(E::ComboBox, true) << R::Nothing;
    QTest::newRow("a document") << told(E::Document, true) << R::Nothing;
}

void TestWindowsDropRoute::afterValueRefused()
{
    QFETCH(WindowsDropFacts, facts);
    QFETCH(WindowsDropRoute, route);
    QCOMPARE(RouteAfterValueRefused(facts), route);
}

// Rows give a window's own class name and its real class name, either of which may decide the
// kind. An empty second name must not spoil a match on the first.
void TestWindowsDropRoute::windowClass_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("realClassName");
    QTest::addColumn<WindowClassKind>("kind");
    // Notepad, WordPad and the RichEdit versions, in the spellings Windows uses.
    QTest::newRow("notepad") << "Edit"
                             << "Edit" << C::Text;
    // Class names are compared without regard to case.
    QTest::newRow("upper case") << "EDIT"
                                << "" << C::Text;
    QTest::newRow("RichEdit 1.0") << "RICHEDIT"
                                  << "" << C::Text;
    QTest::newRow("RichEdit 2.0 ANSI") << "RichEdit20A"
                                       << "" << C::Text;
    QTest::newRow("RichEdit 2.0") << "RichEdit20W"
                                  << "" << C::Text;
    QTest::newRow("wordpad") << "RICHEDIT50W"
                             << "" << C::Text;
    QTest::newRow("Office's RichEdit") << "RICHEDIT60W"
                                       << "" << C::Text;
    // The first name is not one of the known text classes; the second, Edit, makes it Text.
    QTest::newRow("a text box built on EDIT") << "ThunderRT6TextBox"
                                              << "Edit" << C::Text;
    QTest::newRow("push button") << "Button"
                                 << "Button" << C::NoText;
    QTest::newRow("picture or label") << "Static"
                                      << "" << C::NoText;
    QTest::newRow("a button built on Button") << "TButton"
                                              << "Button" << C::NoText;
    QTest::newRow("list view") << "SysListView32"
                               << "" << C::NoText;
    QTest::newRow("Chromium's page") << "Chrome_RenderWidgetHostHWND"
                                     << "Chrome_RenderWidgetHostHWND" << C::Other;
    QTest::newRow("Firefox") << "MozillaWindowClass"
                             << "" << C::Other;
    // Guards against matching by prefix: Editor starts with Edit but is a different class.
    QTest::newRow("a name that only begins like Edit") << "Editor"
                                                       << "Editor" << C::Other;
    QTest::newRow("nothing known") << ""
                                   << "" << C::Other;
}

void TestWindowsDropRoute::windowClass()
{
    QFETCH(QString, className);
    QFETCH(QString, realClassName);
    QFETCH(WindowClassKind, kind);
    QCOMPARE(ClassifyWindowClass(className.toStdWString(), realClassName.toStdWString()), kind);
}

void TestWindowsDropRoute::element_data()
{
    // QTest checks a cell's type against its column, so the ids below need their L suffix to be
    // long.
    QTest::addColumn<long>("controlType");
    QTest::addColumn<bool>("bareWindow");
    QTest::addColumn<ElementKind>("kind");
    // The control type ids UI Automation documents.
    QTest::newRow("Edit") << 50004L << false << E::TextField;
    // For an edit control the bareWindow flag changes nothing; the control type decides first.
    QTest::newRow("Edit that is its own window") << 50004L << true << E::TextField;
    QTest::newRow("ComboBox") << 50003L << false << E::ComboBox;
    QTest::newRow("Document") << 50030L << false << E::Document;
    // The flag decides for this id: 50033 is BareWindow when true, and NoText in the row for a
    // pane inside a page.
    QTest::newRow("Pane of the window itself") << 50033L << true << E::BareWindow;
    QTest::newRow("Window itself") << 50032L << true << E::BareWindow;
    QTest::newRow("no control type, the window itself") << 0L << true << E::BareWindow;
    QTest::newRow("Pane inside a page") << 50033L << false << E::NoText;
    QTest::newRow("Button") << 50000L << false << E::NoText;
    QTest::newRow("Image") << 50006L << false << E::NoText;
    QTest::newRow("Text") << 50020L << false << E::NoText;
    QTest::newRow("TitleBar") << 50037L << false << E::NoText;
    QTest::newRow("Hyperlink") << 50005L << false << E::NoText;
}

void TestWindowsDropRoute::element()
{
    QFETCH(long, controlType);
    QFETCH(bool, bareWindow);
    QFETCH(ElementKind, kind);
    QCOMPARE(ClassifyElement(controlType, bareWindow), kind);
}

namespace {

// Records the steps taken; each says yes or no as the test sets.
class RecordingSteps final : public WindowsDropSteps {
public:
    // Steps in the order they were tried, refused ones included.
    QStringList taken;
    // Everything is accepted unless a test says otherwise; textAccepted is never changed by the
    // rows below.
    bool textAccepted = true, valueAccepted = true, pasteAccepted = true;

    // This step returns nothing, so it cannot be refused and needs no accepted flag.
    void setOwnWidgetText() override { taken << "own"; }
    bool setText() override { return take("text", textAccepted); }
    bool setValue() override { return take("value", valueAccepted); }
    bool paste() override { return take("paste", pasteAccepted); }

private:
    // Records before answering, so a refused step still shows up in taken.
    bool take(const char *step, bool accepted)
    {
        taken << step;
        return accepted;
    }
};

}  // namespace

// The carried column is the route that succeeded in the end, not the first one tried. The accepted
// flags matter only when their step is reached.
void TestWindowsDropRoute::steps_data()
{
    QTest::addColumn<WindowsDropFacts>("facts");
    QTest::addColumn<bool>("valueAccepted");
    QTest::addColumn<bool>("pasteAccepted");
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<WindowsDropRoute>("carried");

    QTest::newRow("Value pattern takes it: no click")
        << told(E::TextField, true) << true << true << QStringList{"value"} << R::ValuePattern;
    // The refused value step stays in the list, followed by the paste that carried the text.
    QTest::newRow("Value pattern refuses: pasted")
        << told(E::TextField, true) << false << true << QStringList{"value", "paste"} << R::Paste;
    QTest::newRow("combo box refuses: nothing more")
        << told(E::ComboBox, true) << false << true << QStringList{"value"} << R::Nothing;
    // Both steps are tried and both refuse, so the result is Nothing although two steps were
    // taken.
    QTest::newRow("paste cannot reach the field")
        << told(E::TextField, true) << false << false << QStringList{"value", "paste"} << R::Nothing;
    QTest::newRow("no answer: pasted") << untold() << true << true << QStringList{"paste"} << R::Paste;
    QTest::newRow("EDIT") << ofClass(C::Text) << true << true << QStringList{"text"} << R::SetText;
    QTest::newRow("own window") << with(untold(), [](auto &f) { f.ownProcess = true; }) << true << true
                                << QStringList{"own"} << R::OwnWidget;
    // An empty list proves that no step ran, which the route Nothing alone would not show, as the
    // combo box row makes plain.
    QTest::newRow("caption: nothing at all")
        << with(untold(), [](auto &f) { f.overFrame = true; }) << true << true << QStringList{} << R::Nothing;
}

void TestWindowsDropRoute::steps()
{
    QFETCH(WindowsDropFacts, facts);
    QFETCH(bool, valueAccepted);
    QFETCH(bool, pasteAccepted);
    QFETCH(QStringList, taken);
    QFETCH(WindowsDropRoute, carried);
    RecordingSteps steps;
    steps.valueAccepted = valueAccepted;
    steps.pasteAccepted = pasteAccepted;
    // The drop must run before taken is compared, as it fills the list. A failed QCOMPARE leaves
    // the function, so a wrong route hides any mismatch in the steps.
    QCOMPARE(RunWindowsDrop(facts, steps), carried);
    QCOMPARE(steps.taken, taken);
}

QTEST_GUILESS_MAIN(TestWindowsDropRoute)
#include "test_windowsdroproute.moc"
