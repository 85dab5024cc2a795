/*
 * Checks the choice of how dropped text reaches its target, as tables of plain facts and the route
 * expected for them. ChooseDropRoute gives the first route, and RouteAfterEditableTextFailed gives
 * the one to fall back on when EditableText was tried in vain. No window or bus is touched, since
 * both are called with made-up facts alone.
 */
#include "desktop/linux/droproute.h"

#include <QTest>

// The macro specialises a Qt template, so it has to stand at global scope, outside the class and
// the namespace below.
Q_DECLARE_METATYPE(DropRoute)

class TestDropRoute : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstRoute_data();
    void firstRoute();
    void afterEditableTextFailed_data();
    void afterEditableTextFailed();
};

namespace {

// The six values fill DropFacts by position, so their order must match its members; two swapped
// bools would still compile.
DropFacts facts(bool window, bool own, bool frame, bool answered, bool editableText, bool editable)
{
    return {window, own, frame, answered, editableText, editable};
}

}  // namespace

void TestDropRoute::firstRoute_data()
{
    QTest::addColumn<DropFacts>("facts");
    QTest::addColumn<DropRoute>("route");

    //                                                     window own   frame answered eText  editable
    QTest::newRow("the bare desktop") << facts(false, false, false, false, false, false) << DropRoute::Nothing;
    QTest::newRow("our own window") << facts(true, true, false, false, false, false) << DropRoute::OwnWidget;
    // Own is set along with frame here, and own wins: the route is not WindowTitle as in the next
    // row.
    QTest::newRow("our own window's frame") << facts(true, true, true, false, false, false) << DropRoute::OwnWidget;
    QTest::newRow("another's frame") << facts(true, false, true, false, false, false) << DropRoute::WindowTitle;
    QTest::newRow("GTK or Qt field") << facts(true, false, false, true, true, true) << DropRoute::EditableText;
    QTest::newRow("EditableText without the state")
        << facts(true, false, false, true, true, false) << DropRoute::EditableText;
    QTest::newRow("browser input: typing, no EditableText")
        << facts(true, false, false, true, false, true) << DropRoute::Keys;
    // Only answered differs from the next row: without an answer the keys are tried, with an
    // answer that names nothing editable the drop goes nowhere.
    QTest::newRow("a program the bus does not know")
        << facts(true, false, false, false, false, false) << DropRoute::Keys;
    QTest::newRow("a button or a page's background")
        << facts(true, false, false, true, false, false) << DropRoute::Nothing;
}

void TestDropRoute::firstRoute()
{
    QFETCH(DropFacts, facts);
    QFETCH(DropRoute, route);
    QCOMPARE(ChooseDropRoute(facts), route);
}

void TestDropRoute::afterEditableTextFailed_data()
{
    QTest::addColumn<DropFacts>("facts");
    QTest::addColumn<DropRoute>("route");
    QTest::newRow("a field that takes typing") << facts(true, false, false, true, true, true) << DropRoute::Keys;
    // The same facts as "EditableText without the state" above, where the first try is still made;
    // once it fails, editable being false rules out Keys.
    QTest::newRow("a read-only field") << facts(true, false, false, true, true, false) << DropRoute::Nothing;
}

void TestDropRoute::afterEditableTextFailed()
{
    QFETCH(DropFacts, facts);
    QFETCH(DropRoute, route);
    QCOMPARE(RouteAfterEditableTextFailed(facts), route);
}

QTEST_GUILESS_MAIN(TestDropRoute)
#include "test_droproute.moc"
