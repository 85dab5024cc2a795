/*
 * Runs the whole program against recorded desktop services and checks what the details dialog does
 * to the palette's address row. Each test opens the dialog through the palette's own action, types
 * into its fields by position, presses Set or Cancel, then reads the palette.
 */
#include "desktop/fonts.h"
#include "support/recordingdesktopservices.h"
#include "app/talvex.h"
#include "app/talvexprogram.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// The address row after the details dialog's Set, in the running program.
class TestAddressAfterSet : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Fonts::installSubstitutes(); }
    void setShowsTheNewPartsAndKeepsTheNameRowSelected();
    void cancelLeavesTheAddressRow();
};

namespace {

// Looked up afresh on each call by object name. The helpers below use the result unchecked, so
// they need the dialog open.
QWidget *detailsDialog()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String("TALVE2"))
            return window;
    return nullptr;
}

void typeIntoField(int field, const QString &text)
{
    detailsDialog()->findChildren<QLineEdit *>(QStringLiteral("Text1")).at(field)->setText(text);
}

void press(const char *button)
{
    detailsDialog()->findChild<QPushButton *>(QString::fromLatin1(button))->click();
}

// The program started in an empty program folder, its details dialog open.
struct ProgramWithDialogOpen {
    // Order matters: program holds on to desktop and works in folder, and members are destroyed in
    // reverse, so program goes first.
    QTemporaryDir folder;
    RecordingDesktopServices desktop;
    TalvexProgram program{desktop};
    TALVEX *palette = nullptr;

    explicit ProgramWithDialogOpen(int tickedPart = -1)
    {
        // Set before start(), so that the program starts in the empty folder.
        desktop.programFolder = folder.path();
        program.start();
        palette = program.palette();
        if (tickedPart >= 0)
            palette->setAddressPartState(tickedPart, CheckState::Ticked);
        palette->findChild<QAction *>(QStringLiteral("setconts"))->trigger();
    }
};

}  // namespace

void TestAddressAfterSet::setShowsTheNewPartsAndKeepsTheNameRowSelected()
{
    ProgramWithDialogOpen running(AddressPart::PostalMark);
    typeIntoField(4, QStringLiteral("060-0001"));      // postal code
    typeIntoField(6, QStringLiteral("札幌市中央区"));  // city
    typeIntoField(5, QStringLiteral("北海道"));        // prefecture: not ticked
    press("Command1");                                 // Set

    // The mark was ticked by the test, and the new code and city follow it. The two last parts
    // keep their design captions, and 北海道 is absent because its box is clear.
    QCOMPARE(running.palette->rowCaption(PaletteRow::Address),
             QStringLiteral("〒060-0001札幌市中央区千代田１－１サンプルビル１０１号"));
    QCOMPARE(running.palette->selectedRow(), int(PaletteRow::Name));
}

void TestAddressAfterSet::cancelLeavesTheAddressRow()
{
    ProgramWithDialogOpen running;
    const QString before = running.palette->rowCaption(PaletteRow::Address);
    typeIntoField(4, QStringLiteral("999-9999"));
    press("Command2");  // Cancel
    QCOMPARE(running.palette->rowCaption(PaletteRow::Address), before);
}

QTEST_MAIN(TestAddressAfterSet)
#include "test_addressafterset.moc"
