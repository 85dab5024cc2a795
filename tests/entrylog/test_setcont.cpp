/*
 * Drives the entry editor and the log window together through real clicks and key presses, then
 * compares the editor's boxes, the list lines and the bytes of the saved file with expected
 * values. A test starts with newEntry or editLine, which write a log file, open the log window on
 * it and click the button that brings up the editor. Set and Cancel are then clicked in the
 * editor, and the result is read back from the log window or the file. The two windows use the
 * same object names for different buttons: Command2 opens the selected line in the log but means
 * Set in the editor. The fixture in f owns the state shared within a test and is rebuilt for each
 * run.
 */
#include "support/controlarray.h"
#include "core/entryrecord.h"
#include "desktop/fonts.h"
#include "support/inputmethodtyping.h"
#include "support/jisformsfixture.h"
#include "entrylog/llist.h"
#include "logfixture.h"
#include "entrylog/setcont.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QAccessible>
#include <QApplication>
#include <QTest>

namespace {

// These values serve both as the index of an Option1 button and as the last member of Boxes, so
// their order has to follow the buttons. No checked button is written as -1.
constexpr int Won = 0;
constexpr int Lost = 1;
constexpr int Pending = 2;

QLineEdit *lineEdit(QWidget *editor, const char *name)
{
    // Yields null when no line edit has that name; the type is part of the search, so asking for
    // Text3, a plain text edit, finds nothing.
    return editor->findChild<QLineEdit *>(QString::fromLatin1(name));
}

QPlainTextEdit *text3(QWidget *editor)
{
    return editor->findChild<QPlainTextEdit *>(QStringLiteral("Text3"));
}

QRadioButton *option1(QWidget *editor, int index)
{
    return arrayItem<QRadioButton>(editor, "Option1", index);
}

}  // namespace

class TestEditor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void editorAsDesigned();
    void controlsAsDesigned_data();
    void controlsAsDesigned();
    void newEntryProposesTodayAndPending();
    void setFillsEmptyBoxes();
    void editOpensTheSelectedLine_data();
    void editOpensTheSelectedLine();
    void editWithNothingSelectedDoesNothing();
    void editingKeepsTheLineCount();
    void cancelChangesNothing();
    void closesOnlyThroughItsButtons();
    void escapeDoesWhatCancelDoes();
    void boxesAreNamedByTheirLabels();
    void setReplacesOnlyItsOwnLine_data();
    void setReplacesOnlyItsOwnLine();
    void setAfterTheLogWindowClosed();
    void addDuringAnEditAddsAsNew();
    void setTakesJisFormsAsCodePage932_data();
    void setTakesJisFormsAsCodePage932();
    void unstorableCharacterKeepsTheEditorOpen_data();
    void unstorableCharacterKeepsTheEditorOpen();
    void lineBreaksTypedStayInOneRecord();
    void totalsRightAfterSet();
    void setWritesTheFileAtOnce();
    void longFieldsOpenAndStoreWhole();

private:
    // Replaced before and dropped after each test run, so window pointers taken from it are good
    // only within one run.
    std::unique_ptr<LogFixture> f;
    // Opens the log on lines and the editor on line `selected`.
    Setcont *editLine(const QStringList &lines, int selected);
    Setcont *newEntry(const QStringList &lines = {});
};

void TestEditor::initTestCase()
{
    // Has to come before the first widget is built: controlsAsDesigned compares the fonts of the
    // controls with the installed family.
    Fonts::installSubstitutes();
}

void TestEditor::init()
{
    // Qt Test calls this before each data row too, so rows start from a fresh fixture and cannot
    // see each other's log lines.
    f = std::make_unique<LogFixture>();
}

void TestEditor::cleanup()
{
    // Runs even after a failed check, so windows left open by a test that stopped halfway do not
    // reach the next one.
    f.reset();
}

// The position counts from 0 in the list as the log window shows it. The tests pass lines in date
// order, so that it is also the position in lines.
Setcont *TestEditor::editLine(const QStringList &lines, int selected)
{
    f->writeLog(lines);
    lList &log = f->open();
    log.setListIndex(selected);
    button(&log, "Command2")->setEnabled(true);  // as a press on the list does
    // A disabled button ignores the simulated click, which is why the line above enables it;
    // without that no editor would open.
    QTest::mouseClick(button(&log, "Command2"), Qt::LeftButton);
    // Null when the click opened no editor.
    return f->windows->editorWindow();
}

Setcont *TestEditor::newEntry(const QStringList &lines)
{
    f->writeLog(lines);
    lList &log = f->open();
    QTest::mouseClick(button(&log, "Command1"), Qt::LeftButton);
    return f->windows->editorWindow();
}

void TestEditor::editorAsDesigned()
{
    Setcont *editor = newEntry();
    QVERIFY(editor);
    QCOMPARE(editor->objectName(), QStringLiteral("Setcont"));
    QCOMPARE(editor->windowTitle(), QStringLiteral("応募データ設定"));
    // The title bar must offer no button that closes or hides the window;
    // closesOnlyThroughItsButtons tests the matching behaviour.
    QVERIFY(!(editor->windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!(editor->windowFlags() & Qt::WindowSystemMenuHint));
    QVERIFY(!(editor->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(editor->windowFlags() & Qt::WindowMaximizeButtonHint));
    // The log window has to stay usable while the editor is open; later tests add, delete and
    // close there during an edit.
    QVERIFY(!editor->isModal());
    QCOMPARE(editor->size(), QSize(344, 189));
    QCOMPARE(editor->palette().color(QPalette::Window), QColor(255, 224, 192));
    QVERIFY(button(editor, "Command2")->isDefault());
    QVERIFY(!button(editor, "Command1")->isDefault());

    const QList<QWidget *> order{lineEdit(editor, "Text1"),  lineEdit(editor, "Text2"), text3(editor),
                                 option1(editor, 0),         option1(editor, 1),        option1(editor, 2),
                                 button(editor, "Command1"), button(editor, "Command2")};
    // Compares neighbours only, 7 pairs for the 8 controls; the step from the last control back to
    // the first is not checked.
    for (qsizetype i = 0; i + 1 < order.size(); ++i) {
        QWidget *next = order[i]->nextInFocusChain();
        // The focus chain also holds widgets that Tab passes over, such as labels, so these are
        // skipped before comparing.
        while (!(next->focusPolicy() & Qt::TabFocus))
            next = next->nextInFocusChain();
        QCOMPARE(next, order[i + 1]);
    }
    // Nothing moves when the editor is resized.
    const QRect before = button(editor, "Command2")->geometry();
    // The size is far larger than the designed 344 x 189, so a layout that stretched or moved its
    // contents would shift the button.
    editor->resize(600, 400);
    QCOMPARE(button(editor, "Command2")->geometry(), before);
}

void TestEditor::controlsAsDesigned_data()
{
    // The index is -1 for a control outside a control array. An empty name marks a label, which is
    // looked up by its caption instead.
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    // Positions are in twips, 15 to a pixel. Text1 at 945, 105 with size 1485 x 435 must come out
    // at 63, 7 with size 99 x 29. The values are multiples of 15, so the integer division loses
    // nothing.
    QTest::addColumn<QRect>("twips");
    QTest::addColumn<QString>("caption");
    QTest::newRow("Text1") << "Text1" << -1 << QRect(945, 105, 1485, 435) << "";
    QTest::newRow("Text2") << "Text2" << -1 << QRect(3465, 105, 1485, 435) << "";
    QTest::newRow("Text3") << "Text3" << -1 << QRect(945, 735, 4005, 855) << "";
    QTest::newRow("Option1(0)") << "Option1" << 0 << QRect(105, 1680, 645, 330) << "勝";
    QTest::newRow("Option1(1)") << "Option1" << 1 << QRect(735, 1680, 645, 330) << "負";
    QTest::newRow("Option1(2)") << "Option1" << 2 << QRect(1365, 1680, 855, 330) << "まだ";
    QTest::newRow("Command1 Cancel") << "Command1" << -1 << QRect(1050, 2205, 1275, 435) << "中止";
    QTest::newRow("Command2 Set") << "Command2" << -1 << QRect(2835, 2205, 1275, 435) << "設定";
    QTest::newRow("label 応募日") << "" << -1 << QRect(105, 105, 750, 330) << "応募日";
    QTest::newRow("label 抽選日") << "" << -1 << QRect(2625, 105, 750, 330) << "抽選日";
    QTest::newRow("label 内容") << "" << -1 << QRect(105, 735, 645, 435) << "内容";
}

void TestEditor::controlsAsDesigned()
{
    QFETCH(QString, name);
    QFETCH(int, index);
    QFETCH(QRect, twips);
    QFETCH(QString, caption);
    Setcont *editor = newEntry();
    QWidget *control = nullptr;
    // The index is tested first because the three radio buttons are told apart by it and not by
    // the name column.
    if (index >= 0) {
        control = option1(editor, index);
    } else if (name.isEmpty()) {
        for (QLabel *l : editor->findChildren<QLabel *>())
            if (l->text() == caption)
                control = l;
    } else {
        control = editor->findChild<QWidget *>(name);
    }
    QVERIFY(control);
    QCOMPARE(control->geometry(), QRect(twips.x() / 15, twips.y() / 15, twips.width() / 15, twips.height() / 15));
    // Only buttons are compared here. Labels were already matched by this text, and the text boxes
    // carry an empty caption that is never looked at.
    if (auto *b = qobject_cast<QAbstractButton *>(control))
        QCOMPARE(b->text(), caption);
    if (qobject_cast<QLabel *>(control) || qobject_cast<QRadioButton *>(control)) {
        QCOMPARE(control->font().family(), Fonts::installedFamily(Fonts::gothic()));
        QCOMPARE(control->font().pointSizeF(), 12.0);
    }
}

void TestEditor::newEntryProposesTodayAndPending()
{
    // Must be set before the editor opens, since the date is proposed at that moment. The year is
    // shortened to two digits, so 2005 becomes 05.
    f->desktop.today = QDate(2005, 1, 2);
    Setcont *editor = newEntry({entry("97/01/01")});
    QVERIFY(editor && editor->isVisible());
    // An edit index of -1 stands for a new entry; otherwise it is the list position of the line
    // being edited.
    QCOMPARE(f->windows->EditIndex(), -1);
    QCOMPARE(editor->boxes(), (EntryEditor::Boxes{"05/01/02", "", "", Pending}));
    QCOMPARE(editor->focusWidget(), text3(editor));
}

void TestEditor::setFillsEmptyBoxes()
{
    // A guarded pointer, because the editor is destroyed during the test and the last check needs
    // it to turn null.
    QPointer<Setcont> editor = newEntry();
    editor->setBoxes({"", "", "", Pending});
    QTest::mouseClick(button(editor, "Command2"), Qt::LeftButton);
    // Closed, and shows the fills until it is destroyed.
    QVERIFY(!editor->isVisible());
    QCOMPARE(editor->boxes(), (EntryEditor::Boxes{"--/--/--", "--/--/--", "--", Pending}));
    // The list line puts the result third and the content last, while Boxes has the content third
    // and the option last. Pending is written as the full-width dashes; the plain ones after the
    // last tab are the content fill.
    QCOMPARE(listLines(*f->windows->logWindow()), QStringList{"--/--/--\t--/--/--\t－－\t--"});
    // The editor is given up as soon as it closes, although the object itself lives on until
    // destroyClosed.
    QCOMPARE(f->windows->editorWindow(), nullptr);
    LogFixture::destroyClosed();
    QVERIFY(editor.isNull());
}

void TestEditor::editOpensTheSelectedLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("stored");  // after Set without touching anything
    QTest::newRow("won") << entry("97/02/01", Won, "懸賞") << Won << entry("97/02/01", Won, "懸賞");
    QTest::newRow("lost") << entry("97/02/01", Lost, "懸賞") << Lost << entry("97/02/01", Lost, "懸賞");
    QTest::newRow("pending") << entry("97/02/01", Pending, "懸賞") << Pending << entry("97/02/01", Pending, "懸賞");
    // A result text that is not known leaves the three buttons unchecked, shown as -1. Set then
    // stores such a line as pending, so the line changes even though nobody touched a box.
    QTest::newRow("unknown result: none, stored as pending")
        << QString("97/02/01\t--/--/--\t??\t懸賞") << -1 << entry("97/02/01", Pending, "懸賞");
    // Only the first three tabs separate fields. Later ones belong to the content and have to
    // survive both the split and the store.
    QTest::newRow("content with a TAB") << entry("97/02/01", Won, "賞品\tテレビ") << Won
                                        << entry("97/02/01", Won, "賞品\tテレビ");
}

void TestEditor::editOpensTheSelectedLine()
{
    QFETCH(QString, line);
    QFETCH(int, option);
    QFETCH(QString, stored);
    // The other entry has an earlier date, so the line under test stays at position 1 and an
    // editor that took the first line would be noticed.
    Setcont *editor = editLine({entry("97/01/01"), line}, 1);
    QVERIFY(editor && editor->isVisible());
    const EntryRecord record = SplitRecord(line);
    QCOMPARE(editor->boxes(), (EntryEditor::Boxes{record.entryDate, record.drawDate, record.content, option}));
    // With an option of -1 the comparison is false for each i, so the loop demands that no button
    // is checked.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(option1(editor, i)->isChecked(), i == option);
    QCOMPARE(f->windows->EditIndex(), 1);
    QCOMPARE(editor->focusWidget(), text3(editor));

    QTest::mouseClick(button(editor, "Command2"), Qt::LeftButton);
    // Comparing the whole list shows that Set replaced the line and did not add a second one.
    QCOMPARE(listLines(*f->windows->logWindow()), (QStringList{entry("97/01/01"), stored}));
}

void TestEditor::editWithNothingSelectedDoesNothing()
{
    f->writeLog({entry("97/01/01")});
    lList &log = f->open();
    // No line is chosen, but the button is enabled by hand so that the click reaches its handler,
    // which must cope with the missing selection.
    button(&log, "Command2")->setEnabled(true);
    QTest::mouseClick(button(&log, "Command2"), Qt::LeftButton);
    QCOMPARE(f->windows->editorWindow(), nullptr);
    QCOMPARE(f->windows->EditIndex(), -1);
}

void TestEditor::editingKeepsTheLineCount()
{
    const QStringList lines{entry("97/01/01"), entry("97/02/01", Lost), entry("97/03/01")};
    Setcont *editor = editLine(lines, 0);
    // The new date moves the entry: 97/01/01 was at position 0, and 97/02/15 belongs between
    // 97/02/01 and 97/03/01, at position 1.
    editor->setBoxes({"97/02/15", "97/03/31", "変更", Won});
    QTest::mouseClick(button(editor, "Command2"), Qt::LeftButton);
    lList &log = *f->windows->logWindow();
    QCOMPARE(listLines(log),
             (QStringList{entry("97/02/01", Lost), ComposeRecord(u"97/02/15", u"97/03/31", ResultCode::Won, u"変更"),
                          entry("97/03/01")}));
    // The changed entry stays the chosen one, ready to be changed again.
    QCOMPARE(log.ListIndex(), 1);
    QVERIFY(button(&log, "Command2")->isEnabled());
    QVERIFY(button(&log, "Command3")->isEnabled());
}

void TestEditor::cancelChangesNothing()
{
    const QStringList lines{entry("97/01/01"), entry("97/02/01")};
    QPointer<Setcont> editor = editLine(lines, 1);
    // The boxes are changed first so that a Cancel which stored them would show up in the list.
    editor->setBoxes({"x", "y", "z", Won});
    QTest::mouseClick(button(editor, "Command1"), Qt::LeftButton);
    QVERIFY(!editor->isVisible());
    QCOMPARE(listLines(*f->windows->logWindow()), lines);
    LogFixture::destroyClosed();
    QVERIFY(editor.isNull());
}

void TestEditor::closesOnlyThroughItsButtons()
{
    Setcont *editor = newEntry();
    // A close request from outside the buttons is refused, so close returns false and the editor
    // stays registered as the open one.
    QVERIFY(!editor->close());
    QVERIFY(editor->isVisible());
    QCOMPARE(f->windows->editorWindow(), editor);
}

void TestEditor::escapeDoesWhatCancelDoes()
{
    const QStringList lines{entry("97/01/01"), entry("97/02/01")};
    QPointer<Setcont> editor = editLine(lines, 1);
    // Keyboard focus needs a window that is really on screen, so the test waits before asking
    // which widget has it.
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    editor->setBoxes({"x", "y", "z", Won});
    QWidget *focused = QApplication::focusWidget();
    QVERIFY(focused && focused->window() == editor);
    // The key goes to the focused widget, as a real press would, and has to work its way from
    // there to the editor.
    QTest::keyClick(focused, Qt::Key_Escape);
    QVERIFY(!editor->isVisible());
    QCOMPARE(listLines(*f->windows->logWindow()), lines);
    LogFixture::destroyClosed();
    QVERIFY(editor.isNull());
}

void TestEditor::boxesAreNamedByTheirLabels()
{
    Setcont *editor = newEntry();
    const QList<QPair<const char *, QString>> boxes{
        {"Text1", u"応募日"_qs}, {"Text2", u"抽選日"_qs}, {"Text3", u"内容"_qs}};
    for (const auto &[name, label] : boxes) {
        QWidget *box = editor->findChild<QWidget *>(QString::fromLatin1(name));
        QVERIFY(box);
        // Qt keeps and owns the returned interface, so it must not be deleted here.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(box);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::EditableText);
        // A screen reader announces this name. It has to be the caption of the label beside the
        // box, not the text typed into it.
        QCOMPARE(accessible->text(QAccessible::Name), label);
    }
}

// The change column is a small script: steps divided by semicolons, each one "delete" with a list
// position, "store" with an entry date, or "reopen". Positions refer to the list as it is when the
// step runs.
void TestEditor::setReplacesOnlyItsOwnLine_data()
{
    // The editor is open on 97/03 (position 2 of 97/01, 97/02, 97/03, 97/04);
    // then the list changes before Set.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("after");
    const QString changed = entry("97/03/15", Won, "changed");
    QTest::newRow("nothing") << "" << QStringList{entry("97/01/01"), entry("97/02/01"), changed, entry("97/04/01")};
    // The edited line moves from position 2 to 1, so an editor that kept only the old position
    // would overwrite 97/04/01.
    QTest::newRow("a line before it deleted")
        << "delete 0" << QStringList{entry("97/02/01"), changed, entry("97/04/01")};
    QTest::newRow("a line after it deleted")
        << "delete 3" << QStringList{entry("97/01/01"), entry("97/02/01"), changed};
    QTest::newRow("the line itself deleted: added as new")
        << "delete 2" << QStringList{entry("97/01/01"), entry("97/02/01"), changed, entry("97/04/01")};
    // The stored line equals the deleted one in text and takes its old position, so neither may
    // serve to recognise the edited line. Both it and the changed entry remain, which makes five
    // lines.
    QTest::newRow("deleted, then an equal line added: that one stays")
        << "delete 2;store 97/03/01"
        << QStringList{entry("97/01/01"), entry("97/02/01"), entry("97/03/01"), changed, entry("97/04/01")};
    QTest::newRow("a line added before it")
        << "store 96/12/01"
        << QStringList{entry("96/12/01"), entry("97/01/01"), entry("97/02/01"), changed, entry("97/04/01")};
    // A log window read anew from the file has no tie to the open editor, so the original 97/03/01
    // stays and the change is added beside it.
    QTest::newRow("closed and reopened: added as new")
        << "reopen" << QStringList{entry("97/01/01"), entry("97/02/01"), entry("97/03/01"), changed, entry("97/04/01")};
}

void TestEditor::setReplacesOnlyItsOwnLine()
{
    QFETCH(QString, change);
    QFETCH(QStringList, after);
    QPointer<Setcont> editor
        = editLine({entry("97/01/01"), entry("97/02/01"), entry("97/03/01"), entry("97/04/01")}, 2);
    QCOMPARE(editor->boxes().entryDate, QStringLiteral("97/03/01"));
    // Skipping empty parts makes the empty script of the first row run no step.
    for (const QString &step : change.split(u';', Qt::SkipEmptyParts)) {
        // Fetched again for each step, because "reopen" destroys the window and a reference kept
        // from before would dangle.
        lList &log = *f->windows->logWindow();
        if (step.startsWith(u"delete ")) {
            log.setListIndex(step.mid(7).toInt());
            button(&log, "Command3")->setEnabled(true);
            // Deleting asks for confirmation, so the answer has to be ready before the click.
            f->desktop.messageAnswers = {MessageButton::Ok};
            QTest::mouseClick(button(&log, "Command3"), Qt::LeftButton);
        } else if (step.startsWith(u"store ")) {
            // Goes straight to the log window, since the one editor is still busy with the line
            // under test.
            log.StoreEntry(entry(step.mid(6).toLatin1()), {});
        } else if (step == u"reopen") {
            log.close();
            LogFixture::destroyClosed();
            f->open();
        }
    }
    // The date 97/03/15 sorts after 97/03/01 and before 97/04/01, which fixes the place of the
    // changed line in each expected list.
    editor->setBoxes({"97/03/15", "--/--/--", "changed", Won});
    QTest::mouseClick(button(editor, "Command2"), Qt::LeftButton);
    QCOMPARE(listLines(*f->windows->logWindow()), after);
}

void TestEditor::setAfterTheLogWindowClosed()
{
    QPointer<Setcont> editor = editLine({entry("97/01/01"), entry("97/02/01")}, 0);
    f->windows->logWindow()->close();
    LogFixture::destroyClosed();
    QCOMPARE(f->windows->logWindow(), nullptr);
    // The editor must outlive the log window it was opened from.
    QVERIFY(editor);

    editor->setBoxes({"97/01/05", "--/--/--", "changed", Lost});
    QTest::mouseClick(button(editor, "Command2"), Qt::LeftButton);
    // A log window is opened afresh from the file and shows the entry, new.
    lList *log = f->windows->logWindow();
    QVERIFY(log && log->isVisible());
    QCOMPARE(listLines(*log), (QStringList{entry("97/01/01"), entry("97/01/05", Lost, "changed"), entry("97/02/01")}));
    // The totals are entries, won, lost, pending and the percentage won: three entries, of which
    // one is lost and two are pending.
    QCOMPARE(shownTotals(log), (QStringList{"3", "0", "1", "2", "0"}));
}

void TestEditor::addDuringAnEditAddsAsNew()
{
    // "追加" while the editor is open on a line turns it into a new entry:
    // the line it was opened on stays.
    Setcont *editor = editLine({entry("97/01/01"), entry("97/02/01")}, 1);
    QTest::mouseClick(button(f->windows->logWindow(), "Command1"), Qt::LeftButton);
    // The same editor window is reused; no second one opens.
    QCOMPARE(f->windows->editorWindow(), editor);
    QCOMPARE(f->windows->EditIndex(), -1);
    QCOMPARE(editor->boxes().entryDate, QStringLiteral("97/09/25"));
    QTest::mouseClick(button(editor, "Command2"), Qt::LeftButton);
    // The content "x" is carried over from the line that was open: adding proposes a new date but
    // does not clear that box. An empty box would have been stored as "--".
    QCOMPARE(listLines(*f->windows->logWindow()),
             (QStringList{entry("97/01/01"), entry("97/02/01"),
                          ComposeRecord(u"97/09/25", u"--/--/--", ResultCode::Pending, u"x")}));
}

void TestEditor::setTakesJisFormsAsCodePage932_data()
{
    AddJisFormRows();
}

void TestEditor::setTakesJisFormsAsCodePage932()
{
    QFETCH(QString, jis);
    QFETCH(QString, codePage932);
    QFETCH(QByteArray, bytes);
    QPointer<Setcont> editor = newEntry();
    // The draw date is set directly, while the content is committed as an input method would do
    // it, so both ways into a box are covered.
    editor->setBoxes({"97/09/25", u"97/10/01" + jis, "", Won});
    commitText(text3(editor), u"10" + jis + u"20");
    QTest::keyClick(text3(editor), Qt::Key_Return);
    commitText(text3(editor), jis);
    QTest::mouseClick(button(editor, "Command2"), Qt::LeftButton);

    QCOMPARE(f->desktop.count("ShowMessage"), 0);
    QVERIFY(!editor || !editor->isVisible());
    lList *log = f->windows->logWindow();
    // Drops the entry date and compares the rest. value(0) gives an empty string for an empty
    // list, so a missing line fails the check and does not crash.
    QCOMPARE(listLines(*log).value(0).section(u'\t', 1),
             u"97/10/01" + codePage932 + u"\t勝　\t10" + codePage932 + u"20 " + codePage932);
    log->close();
    // The dates, "勝　" as iconv writes it, the content with its line break as a space.
    const QByteArray line = "97/09/25\t97/10/01" + bytes + "\t\x8f\x9f\x81\x40\t10" + bytes + "20 " + bytes + "\r\n";
    QCOMPARE(f->fileBytes(), line);
}

void TestEditor::unstorableCharacterKeepsTheEditorOpen_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<EntryEditor::Boxes>("boxes");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("character");
    QTest::addColumn<QString>("codePoint");
    QTest::addColumn<QString>("content");  // as Set leaves it, JIS forms converted
    QTest::newRow("entry date") << "Text1" << EntryEditor::Boxes{"97/09/25😀", "", "x", Won} << "応募日"
                                << "😀"
                                << "U+1F600"
                                << "x";
    QTest::newRow("draw date") << "Text2" << EntryEditor::Boxes{"97/09/25", "한", "x", Won} << "抽選日"
                               << "한"
                               << "U+D55C"
                               << "x";
    // The minus sign is converted before the unstorable character is met, and that conversion
    // stays in the box although Set is refused. The character takes two UTF-16 units, so the
    // message and the selection must treat the pair as one.
    QTest::newRow("content, after a JIS form")
        << "Text3" << EntryEditor::Boxes{"97/09/25", "", "1−2\n𠮷", Won} << "内容"
        << "𠮷"
        << "U+20BB7"
        << "1－2\n𠮷";
}

void TestEditor::unstorableCharacterKeepsTheEditorOpen()
{
    QFETCH(QString, box);
    QFETCH(EntryEditor::Boxes, boxes);
    QFETCH(QString, caption);
    QFETCH(QString, character);
    QFETCH(QString, codePoint);
    QFETCH(QString, content);
    Setcont *editor = newEntry({entry("97/01/01")});
    editor->setBoxes(boxes);
    // Forgets calls made while the windows opened, so the count of 1 below belongs to this Set
    // alone.
    f->desktop.clearCalls();
    QTest::mouseClick(button(editor, "Command2"), Qt::LeftButton);

    QCOMPARE(f->desktop.count("ShowMessage"), 1);
    const QString message = f->desktop.callsOf("ShowMessage").first().text;
    // The message must name the box by its caption, show the character and give its code point.
    for (const QString &part : QStringList{u'「' + caption + u'」', u'「' + character + u'」', codePoint})
        QVERIFY2(message.contains(part), qPrintable(message));
    QVERIFY(editor->isVisible());
    QCOMPARE(f->windows->editorWindow(), editor);
    EntryEditor::Boxes expected = boxes;  // no fills
    expected.content = content;
    QCOMPARE(editor->boxes(), expected);
    QCOMPARE(listLines(*f->windows->logWindow()), QStringList{entry("97/01/01")});
    QCOMPARE(editor->focusWidget()->objectName(), box);
    // The offending character is left selected in its box, ready to be typed over. The two kinds
    // of box report their selection differently.
    const QString selected = box == u"Text3" ? text3(editor)->textCursor().selectedText()
                                             : lineEdit(editor, box.toLatin1())->selectedText();
    QCOMPARE(selected, character);
}

void TestEditor::lineBreaksTypedStayInOneRecord()
{
    Setcont *editor = newEntry();
    QTest::keyClicks(text3(editor), QStringLiteral("first"));
    QTest::keyClick(text3(editor), Qt::Key_Return);
    QTest::keyClicks(text3(editor), QStringLiteral("second"));
    QVERIFY(editor->isVisible());  // Return in the content box is a line break, not Set
    QCOMPARE(text3(editor)->toPlainText(), QStringLiteral("first\nsecond"));
    QTest::mouseClick(button(editor, "Command2"), Qt::LeftButton);
    lList *log = f->windows->logWindow();
    // The break that the box holds as a newline is stored as a space, since a line break in the
    // file would end the record.
    QCOMPARE(listLines(*log), QStringList{"97/09/25\t--/--/--\t－－\tfirst second"});
    log->close();
    QCOMPARE(f->fileLines(), QStringList{"97/09/25\t--/--/--\t－－\tfirst second"});
}

void TestEditor::totalsRightAfterSet()
{
    Setcont *editor = newEntry({entry("97/01/01", Won), entry("97/01/02", Lost)});
    // The pointer stays good after Set, because the editor stores into this same open window.
    lList *log = f->windows->logWindow();
    QCOMPARE(shownTotals(log), (QStringList{"2", "1", "1", "0", "50"}));
    editor->setBoxes({"97/02/01", "", "x", Won});
    // No event loop runs between Set and the check: no activation can help.
    QTest::mouseClick(button(editor, "Command2"), Qt::LeftButton);
    // Two wins out of three are 66.67 percent, shown as 66: the fraction is cut off, not rounded.
    QCOMPARE(shownTotals(log), (QStringList{"3", "2", "1", "0", "66"}));
}

void TestEditor::setWritesTheFileAtOnce()
{
    const QStringList lines{entry("97/01/01", Won), entry("97/02/01", Lost), entry("97/03/01")};
    Setcont *editor = editLine(lines, 2);
    // The entry date is unchanged, so the line keeps its place as the last of the three.
    editor->setBoxes({"97/03/01", "97/04/01", "当選", Won});
    const QByteArray expected("97/01/01\t--/--/--\t\x8f\x9f\x81\x40\tx\r\n"
                              "97/02/01\t--/--/--\t\x81\x40\x95\x89\tx\r\n"
                              "97/03/01\t97/04/01\t\x8f\x9f\x81\x40\t\x93\x96\x91\x49\r\n");
    QTest::mouseClick(button(editor, "Command2"), Qt::LeftButton);
    QCOMPARE(f->fileBytes(), expected);  // before the log window closes
    QCOMPARE(f->desktop.count("ShowMessage"), 0);
    f->windows->logWindow()->close();
    // Closing the log window must leave the file exactly as Set wrote it.
    QCOMPARE(f->fileBytes(), expected);
}

void TestEditor::longFieldsOpenAndStoreWhole()
{
    // Fields of 40 000 characters, past QLineEdit's default limit of 32 767.
    const QString longDate(40000, u'7');
    const QString line = ComposeRecord(longDate, longDate, ResultCode::Won, QString(40000, u'x'));
    Setcont *editor = editLine({line}, 0);
    // A box that kept the default limit would cut the date to 32 767 characters, and Set would
    // then store the shortened text.
    QCOMPARE(editor->boxes().entryDate.size(), 40000);
    QCOMPARE(editor->boxes().drawDate.size(), 40000);
    QTest::mouseClick(button(editor, "Command2"), Qt::LeftButton);
    const QByteArray field = QByteArray(40000, '7');
    // The record is 120 009 bytes: three fields of 40 000, four bytes for the result, three tabs
    // and the line end of two.
    QCOMPARE(f->fileBytes(), field + '\t' + field + "\t\x8f\x9f\x81\x40\t" + QByteArray(40000, 'x') + "\r\n");
}

// Creates a full QApplication, which the widgets need.
QTEST_MAIN(TestEditor)
#include "test_setcont.moc"
