/*
 * Drives the TALVE2 dialog through its real widgets and checks its design, focus order, text
 * entry, saving and refusals. Before a test row runs, init() builds a fresh program folder,
 * recording desktop, in-memory palette and set of details, and hands the last three to a new
 * dialog. The tests find controls by object name, open the dialog with OpenDetailsDialog(), type
 * or click, and leave through Command1 (Set) or Command2 (Cancel). They then compare what the
 * field widgets, m_details, m_palette, the saved file and the recorded messages hold. Texts and
 * ticks reach m_details while the dialog is open, but the palette and the file change at Set.
 */
#include "support/controlarray.h"
#include "support/filebytes.h"
#include "details/detailsfields.h"
#include "details/detailsfile.h"
#include "desktop/fonts.h"
#include "support/inputmethodtyping.h"
#include "support/jisformsfixture.h"
#include "support/memorypalette.h"
#include "core/personaldetails.h"
#include "support/readonlyfolder.h"
#include "support/recordingdesktopservices.h"
#include "details/talve2.h"
#include "details/talve2layout.h"
#include "core/textfile.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Turns a design rectangle in twips into pixels at 15 twips to the pixel both ways. The
// coordinates used here are multiples of 15, so no rounding is involved: (105, 210, 1065, 225)
// becomes (7, 14, 71, 15).
QRect twipsRect(double left, double top, double width, double height)
{
    return TwipsScale({15, 15}).rect(left, top, width, height);
}

// Reads the colour from the palette's Window role. This does not prove that the widget paints it,
// which is why fieldsAsDesigned() also checks autoFillBackground() on the captions.
QColor background(const QWidget *widget)
{
    return widget->palette().color(QPalette::Window);
}

}  // namespace

// Qt Test runs the private slots in the order declared here, initTestCase() once and init() and
// cleanup() around each test or data row. A slot ending in _data supplies the rows for the slot of
// the same name without the ending.
class TestTalve2 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void createdHiddenAndCentredOnce();
    void windowAsDesigned();
    void fieldsAsDesigned_data();
    void fieldsAsDesigned();
    void otherControlsAsDesigned();
    void tabOrderStartsAtSet();
    void focusOnSetWhenShown();
    void fieldsAreNamedByTheirLabels();
    void opensModallyWithThePalettesCaptions();
    void typingAndTickingChangeTheDetailsAtOnce();
    void cancelDiscardsTextsButKeepsTicks();
    void setSavesAndShowsOnThePalette();
    void enterPressesSet();
    void setTakesJisFormsAsCodePage932_data();
    void setTakesJisFormsAsCodePage932();
    void setRefusesWhatTheFileCannotHold_data();
    void setRefusesWhatTheFileCannotHold();
    void setIntoUnwritableFolderKeepsThePalette();
    void closesOnlyThroughItsButtons();
    void setStoresAFieldLongerThanALineEditsDefault();
    void inputMethodTextReachesTheField();
    void greyedFlagBecomesTwoStateWhenClicked();

private:
    // The text fields share one object name and are told apart by their array index, which is also
    // the index into PersonalDetails::fields.
    QLineEdit *text1(int index) { return arrayItem<QLineEdit>(m_dialog.get(), "Text1", index); }
    // Numbers run from 1 to 4 for upper left, lower left, upper right and lower right. A wrong
    // number gives a null pointer, which most callers would dereference.
    QCheckBox *check(int number) { return m_dialog->findChild<QCheckBox *>(QStringLiteral("Check%1").arg(number)); }
    QPushButton *button(const char *name) { return m_dialog->findChild<QPushButton *>(QString::fromLatin1(name)); }
    // The details file in the program folder of the current test. It needs m_dir, so it can be
    // used after init() has run.
    QString file() const { return m_dir->filePath(QStringLiteral("talvex.dat")); }

    // Lives for the whole run, unlike the members below, because the environment variable pointing
    // at it is set once in initTestCase().
    QTemporaryDir m_perUser;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<RecordingDesktopServices> m_desktop;
    std::unique_ptr<MemoryPalette> m_palette;
    std::unique_ptr<PersonalDetails> m_details;
    // Declared last so that it is destroyed first: the dialog is built on the objects held by the
    // members above.
    std::unique_ptr<TALVE2> m_dialog;
};

void TestTalve2::initTestCase()
{
    Fonts::installSubstitutes();
    // Must happen before a test asks for the per-user path, so that a save falling back to that
    // place lands in the temporary folder rather than in the real home directory.
    qputenv("XDG_DATA_HOME", m_perUser.path().toLocal8Bit());
}

void TestTalve2::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_desktop = std::make_unique<RecordingDesktopServices>();
    // Makes the temporary folder the program folder, which is where file() looks for the saved
    // details.
    m_desktop->programFolder = m_dir->path();
    m_palette = std::make_unique<MemoryPalette>();
    m_details = std::make_unique<PersonalDetails>();
    // Built last, because it takes the three objects made above by reference. Tests reach into the
    // same objects to prepare input and to see results.
    m_dialog = std::make_unique<TALVE2>(*m_desktop, *m_details, *m_palette);
}

void TestTalve2::cleanup()
{
    // The dialog has to go before the next init() replaces the desktop, details and palette it was
    // given. Those can stay until then.
    m_dialog.reset();
}

void TestTalve2::createdHiddenAndCentredOnce()
{
    QVERIFY(!m_dialog->isVisible());
    // 1024 x 768 px screen, 603 x 377 px dialog: (15360 - 9045) / 2 and
    // (11520 - 5655) / 2 twips.
    QCOMPARE(m_dialog->pos(), TwipsScale({15, 15}).point(3157.5, 2932.5));

    // The call returns while the dialog is still open, which lets a test go on to move it, type
    // into it and click its buttons.
    m_dialog->OpenDetailsDialog();
    m_dialog->move(40, 50);  // the user drags it away
    button("Command2")->click();
    m_dialog->OpenDetailsDialog();
    // Centring again at the second opening would have undone the move, so the dragged position
    // shows that it is done once.
    QCOMPARE(m_dialog->pos(), QPoint(40, 50));
    button("Command2")->click();
}

void TestTalve2::windowAsDesigned()
{
    QCOMPARE(m_dialog->objectName(), QStringLiteral("TALVE2"));
    QCOMPARE(m_dialog->windowTitle(), QStringLiteral("内容変更"));
    const QSize client = TwipsScale({15, 15}).size(Talve2Layout::ClientWidth, Talve2Layout::ClientHeight);
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    QCOMPARE(m_dialog->minimumSize(), client);
    QCOMPARE(m_dialog->maximumSize(), client);
    const Qt::WindowFlags flags = m_dialog->windowFlags();
    // This hint turns off the default title bar decorations, so that the buttons tested for below
    // can be left out.
    QVERIFY(flags & Qt::CustomizeWindowHint);
    QVERIFY(!(flags
              & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                 | Qt::WindowSystemMenuHint)));
    QCOMPARE(background(m_dialog.get()), QColor(192, 255, 192));
    // An icon object can exist without an image, so the test asks for a pixmap to prove that there
    // is one.
    QVERIFY(!m_dialog->windowIcon().pixmap(32).isNull());
    QCOMPARE(m_dialog->windowModality(), Qt::ApplicationModal);
}

void TestTalve2::fieldsAsDesigned_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QRect>("labelRect");
    QTest::addColumn<QRect>("fieldRect");
    QTest::addColumn<bool>("white");
    const QStringList labels{"フリガナ", "ふりがな", "氏名",     "年齢",     "〒",      "県",  "市・区",
                             "住所１",   "住所２",   "電話番号", "FAX番号",  "E-mail",  "URL", "その他１",
                             "その他２", "その他３", "その他４", "その他５", "その他６"};
    for (int i = 0; i < PersonalDetails::FieldCount; ++i) {
        // Fields 0 to 12 fill the left column and 13 to 18 the right one, where the rows start
        // again from 0. Field 14 is therefore row 1 on the right: its label is at 4620, 630 and
        // its field at 5775, 525.
        const bool right = i >= 13;
        const int row = right ? i - 13 : i;
        const double labelLeft = right ? 4620 : 105;
        const double fieldLeft = right ? 5775 : 1260;
        // A label lies 105 twips below the top of its field, as the field is the taller of the
        // two. The last column picks out the captions on a fixed white ground: 0 to 3, 17 and 18.
        QTest::addRow("field %d", i) << i << labels[i] << twipsRect(labelLeft, 210 + 420 * row, 1065, 225)
                                     << twipsRect(fieldLeft, 105 + 420 * row, 3165, 435) << (i <= 3 || i >= 17);
    }
}

void TestTalve2::fieldsAsDesigned()
{
    QFETCH(int, index);
    QFETCH(QString, label);
    QFETCH(QRect, labelRect);
    QFETCH(QRect, fieldRect);
    QFETCH(bool, white);

    // Looking up one index would not notice a surplus field, so the total is compared as well.
    QCOMPARE(m_dialog->findChildren<QLineEdit *>(QStringLiteral("Text1")).size(), PersonalDetails::FieldCount);
    QLineEdit *text = text1(index);
    QVERIFY(text);
    QCOMPARE(text->geometry(), fieldRect);
    QCOMPARE(text->font().family(), Fonts::font(Fonts::gothic(), 9.75).family());
    QCOMPARE(text->font().pointSizeF(), 9.75);
    QVERIFY(text->testAttribute(Qt::WA_InputMethodEnabled));

    QLabel *caption = arrayItem<QLabel>(m_dialog.get(), "Label1", index);
    QVERIFY(caption);
    QCOMPARE(caption->text(), label);
    // The refusal message names a field by FieldLabel(), so it must agree with the caption the
    // user sees beside that field.
    QCOMPARE(FieldLabel(index), label);
    QCOMPARE(caption->geometry(), labelRect);
    QCOMPARE(caption->font().pointSizeF(), 12.0);
    QVERIFY(caption->autoFillBackground());
    // The other captions follow the application's Base colour, which depends on the style and
    // theme and is therefore read at run time.
    QCOMPARE(background(caption), white ? QColor(Qt::white) : QApplication::palette().color(QPalette::Base));
}

void TestTalve2::otherControlsAsDesigned()
{
    const QColor grey(192, 192, 192);
    auto *heading = m_dialog->findChild<QLabel *>(QStringLiteral("Label2"));
    QVERIFY(heading);
    QCOMPARE(heading->text(), QStringLiteral("ホットスポット"));
    QCOMPARE(heading->geometry(), twipsRect(6825, 3150, 1485, 225));
    QCOMPARE(background(heading), grey);

    const QStringList captions{"左上", "左下", "右上", "右下"};
    // Listed in the order of the check box numbers, down the left column first and then down the
    // right one.
    const QList<QRect> rects{twipsRect(6825, 3360, 750, 330), twipsRect(6825, 3675, 750, 330),
                             twipsRect(7560, 3360, 750, 330), twipsRect(7560, 3675, 750, 330)};
    for (int n = 1; n <= 4; ++n) {
        QCheckBox *box = check(n);
        QVERIFY(box);
        QCOMPARE(box->text(), captions[n - 1]);
        QCOMPARE(box->geometry(), rects[n - 1]);
        QCOMPARE(box->font().pointSizeF(), 9.75);
        QCOMPARE(background(box), grey);
        // The right-hand corners have their caption left of the box.
        QCOMPARE(box->layoutDirection(), n >= 3 ? Qt::RightToLeft : Qt::LeftToRight);
    }

    auto *image = m_dialog->findChild<QLabel *>(QStringLiteral("Image1"));
    QVERIFY(image);
    QCOMPARE(image->geometry(), twipsRect(5145, 3150, 855, 855));
    QVERIFY(image->hasScaledContents());
    QVERIFY(!image->pixmap().isNull());

    QCOMPARE(button("Command1")->text(), QStringLiteral("設定"));
    QCOMPARE(button("Command1")->geometry(), twipsRect(7035, 4725, 1065, 540));
    QCOMPARE(button("Command2")->text(), QStringLiteral("中止"));
    QCOMPARE(button("Command2")->geometry(), twipsRect(5460, 4725, 1065, 540));
    QCOMPARE(button("Command2")->font().pointSizeF(), 12.0);
    // The default button is the one Enter presses from within a field, which enterPressesSet()
    // relies on.
    QVERIFY(button("Command1")->isDefault());
    QVERIFY(!button("Command2")->isDefault());
}

void TestTalve2::tabOrderStartsAtSet()
{
    QList<QWidget *> expected{button("Command1"), button("Command2")};
    for (int n = 1; n <= 4; ++n)
        expected << check(n);
    for (int i = 0; i < PersonalDetails::FieldCount; ++i)
        expected << text1(i);

    QList<QWidget *> order;
    // The focus chain is a ring that also runs through widgets Tab does not stop at, such as
    // labels, so those are skipped. The walk ends back at Set, or once it has found one widget
    // more than expected, which is enough to make the comparison fail.
    QWidget *w = expected.first();
    do {
        if (w->focusPolicy() & Qt::TabFocus)
            order << w;
        w = w->nextInFocusChain();
    } while (w != expected.first() && order.size() <= expected.size());
    QCOMPARE(order, expected);

    m_dialog->OpenDetailsDialog();
    // QWidget::focusWidget() names the child that has or would get the focus in this window, so
    // the check does not depend on the window being active yet.
    QCOMPARE(m_dialog->focusWidget(), button("Command1"));
    button("Command2")->click();
}

void TestTalve2::focusOnSetWhenShown()
{
    m_dialog->OpenDetailsDialog();
    // The application's focus widget is set once the window is really shown and active, hence the
    // wait and the event processing before the check below.
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    QCoreApplication::processEvents();
    QCOMPARE(m_dialog->focusWidget(), button("Command1"));
    QCOMPARE(QApplication::focusWidget(), button("Command1"));
    button("Command2")->click();
}

void TestTalve2::fieldsAreNamedByTheirLabels()
{
    const QStringList labels{u"フリガナ"_qs, u"ふりがな"_qs, u"氏名"_qs,     u"年齢"_qs,     u"〒"_qs,
                             u"県"_qs,       u"市・区"_qs,   u"住所１"_qs,   u"住所２"_qs,   u"電話番号"_qs,
                             u"FAX番号"_qs,  u"E-mail"_qs,   u"URL"_qs,      u"その他１"_qs, u"その他２"_qs,
                             u"その他３"_qs, u"その他４"_qs, u"その他５"_qs, u"その他６"_qs};
    for (int i = 0; i < PersonalDetails::FieldCount; ++i) {
        QAccessibleInterface *field = QAccessible::queryAccessibleInterface(text1(i));
        QVERIFY(field);
        QCOMPARE(field->role(), QAccessible::EditableText);
        // This is the name assistive software reads out for the field. Without it, nineteen text
        // fields would sound alike.
        QCOMPARE(field->text(QAccessible::Name), labels[i]);
    }
}

void TestTalve2::opensModallyWithThePalettesCaptions()
{
    // The captions are set before opening because that is when the fields are filled from the
    // palette. Parts of the address live in parts and not in rows, so row and field numbers drift
    // apart: rows[17] shows in field 18.
    m_palette->rows[PaletteRow::Name] = QStringLiteral("鈴木　一郎");
    m_palette->parts[AddressPart::Line2] = QStringLiteral("２０２号");
    m_palette->rows[17] = QStringLiteral("最後");

    // The second round shows that the text typed and cancelled in the first one did not survive
    // into the next opening.
    for (int opening = 0; opening < 2; ++opening) {
        m_dialog->OpenDetailsDialog();
        QVERIFY(m_dialog->isVisible());
        QCOMPARE(QApplication::activeModalWidget(), m_dialog.get());
        QCOMPARE(text1(2)->text(), QStringLiteral("鈴木　一郎"));
        QCOMPARE(text1(8)->text(), QStringLiteral("２０２号"));
        QCOMPARE(text1(18)->text(), QStringLiteral("最後"));
        QCOMPARE(text1(0)->text(), m_palette->rows[PaletteRow::Katakana]);
        QCOMPARE(text1(3)->text(), m_palette->rows[PaletteRow::Age]);
        QCOMPARE(text1(4)->text(), m_palette->parts[AddressPart::PostalCode]);
        QCOMPARE(text1(9)->text(), m_palette->rows[PaletteRow::Phone]);

        // Typed and cancelled: the next opening shows the palette again.
        text1(2)->selectAll();
        QTest::keyClicks(text1(2), QStringLiteral("typed"));
        QCOMPARE(text1(2)->text(), QStringLiteral("typed"));
        button("Command2")->click();
        QVERIFY(!m_dialog->isVisible());
    }
    QCOMPARE(m_palette->rows[PaletteRow::Name], QStringLiteral("鈴木　一郎"));
}

void TestTalve2::typingAndTickingChangeTheDetailsAtOnce()
{
    m_dialog->OpenDetailsDialog();
    // The field already holds the palette's caption, and the keys would otherwise be added to that
    // text.
    text1(11)->clear();
    QTest::keyClicks(text1(11), QStringLiteral("a@b.jp"));
    // The typed text is in the details before Set is pressed, which is why Cancel has to put the
    // old texts back.
    QCOMPARE(m_details->fields[11], QStringLiteral("a@b.jp"));

    // The hot corners read the flags at their next tick, while the dialog is open.
    QTest::mouseClick(check(1), Qt::LeftButton, {}, QPoint(5, check(1)->height() / 2));
    QCOMPARE(m_details->hotCorners.topLeft, 1);
    check(3)->click();
    // This click clears the flag because the upper right corner starts out set in fresh details,
    // while the other three start clear.
    QCOMPARE(m_details->hotCorners.topRight, 0);
    check(4)->click();
    QCOMPARE(m_details->hotCorners.bottomRight, 1);
    QCOMPARE(m_details->hotCorners.bottomLeft, 0);
    button("Command2")->click();
}

void TestTalve2::cancelDiscardsTextsButKeepsTicks()
{
    m_details->hotCorners = {0, 1, 1, 0};
    m_dialog->OpenDetailsDialog();
    // Copied after opening, when the fields have taken over the palette's captions. Cancel is
    // expected to return to these texts.
    const PersonalDetails opened = *m_details;
    text1(5)->setText(QStringLiteral("大阪府"));
    check(1)->click();
    check(2)->click();
    button("Command2")->click();

    QVERIFY(!m_dialog->isVisible());
    QCOMPARE(m_details->fields, opened.fields);
    QCOMPARE(m_details->fields[5], m_palette->parts[AddressPart::Prefecture]);
    // A hot-corner box changed before Cancel stays changed: the corners
    // worked at once, and keep working.
    QCOMPARE(m_details->hotCorners.valuesInOrder(), (HotCorners{1, 0, 1, 0}.valuesInOrder()));
    QCOMPARE(check(1)->checkState(), Qt::Checked);
    QCOMPARE(check(2)->checkState(), Qt::Unchecked);
    QVERIFY(!QFile::exists(file()));
    QCOMPARE(m_desktop->count("ShowMessage"), 0);
    m_dialog->OpenDetailsDialog();
    QCOMPARE(check(1)->checkState(), Qt::Checked);
    QCOMPARE(text1(5)->text(), m_palette->parts[AddressPart::Prefecture]);
    button("Command2")->click();

    // What exit then saves is what the palette shows, not what was typed,
    // with the corners as ticked.
    QVERIFY(TransferDetails(DetailsFile::Save, *m_details, *m_palette, *m_desktop));
    const QStringList saved = ReadTextFile(file()).lines;
    QCOMPARE(saved.value(5), m_palette->parts[AddressPart::Prefecture]);
    QCOMPARE(saved.mid(19, 4), (QStringList{"1", "0", "1", "0"}));
}

void TestTalve2::setSavesAndShowsOnThePalette()
{
    QSignalSpy set(m_dialog.get(), &TALVE2::detailsSet);
    // Selects a row other than Name, so that the check further down can tell that the selection
    // has moved back to Name.
    m_palette->selectRow(PaletteRow::Phone);
    m_dialog->OpenDetailsDialog();
    text1(7)->setText(QStringLiteral("新町１－２"));
    // An emptied field is a valid value: it blanks the palette's row and is stored as an empty
    // line, which keeps the later lines at their numbers.
    text1(13)->setText(QString());
    check(4)->click();
    button("Command1")->click();

    QVERIFY(!m_dialog->isVisible());
    QCOMPARE(set.count(), 1);
    QCOMPARE(m_palette->parts[AddressPart::Line1], QStringLiteral("新町１－２"));
    QCOMPARE(m_palette->rows[PaletteRow::Other1], QString());
    QCOMPARE(m_palette->selected, int(PaletteRow::Name));
    const QStringList lines = ReadTextFile(file()).lines;
    QCOMPARE(lines.size(), DetailsFile::LineCount);
    QCOMPARE(lines[7], QStringLiteral("新町１－２"));
    QCOMPARE(lines[13], QString());
    // Upper right was set from the start and lower right was ticked above, hence 0, 0, 1, 1 in the
    // order upper left, lower left, upper right, lower right.
    QCOMPARE(lines.mid(19), (QStringList{"0", "0", "1", "1"}));
    QCOMPARE(m_desktop->count("ShowMessage"), 0);
}

void TestTalve2::enterPressesSet()
{
    m_dialog->OpenDetailsDialog();
    // The key goes to a text field and not to the button, so the test covers the way from the
    // field through the dialog to its default button.
    text1(0)->setFocus();
    QTest::keyClick(text1(0), Qt::Key_Return);
    QVERIFY(!m_dialog->isVisible());
    QVERIFY(QFile::exists(file()));
}

void TestTalve2::setTakesJisFormsAsCodePage932_data()
{
    // The shared fixture fills the rows, which give a character in its JIS form, the form code
    // page 932 uses and the bytes stored for it.
    AddJisFormRows();
}

void TestTalve2::setTakesJisFormsAsCodePage932()
{
    QFETCH(QString, jis);
    QFETCH(QString, codePage932);
    QFETCH(QByteArray, bytes);
    m_dialog->OpenDetailsDialog();
    text1(7)->clear();
    text1(7)->setFocus();
    // This field gets its text from an input method and field 16 by setText(), so both ways in are
    // shown to be converted at Set.
    commitText(text1(7), u"1" + jis + u"2");
    text1(7)->setCursorPosition(2);
    text1(16)->setText(jis);
    button("Command1")->click();

    QCOMPARE(m_desktop->count("ShowMessage"), 0);
    QVERIFY(!m_dialog->isVisible());
    const QString expected = u"1" + codePage932 + u"2";
    QCOMPARE(text1(7)->text(), expected);
    // Replacing a line edit's text moves its cursor to the end. Finding it still at 2 shows that
    // the conversion puts it back.
    QCOMPARE(text1(7)->cursorPosition(), 2);
    QCOMPARE(m_details->fields[7], expected);
    QCOMPARE(m_palette->parts[AddressPart::Line1], expected);
    QCOMPARE(m_palette->rows[PaletteRow::Other1 + 3], codePage932);
    // Lines end in CR LF, so splitting at the LF leaves a CR at the end of each expected line.
    const QList<QByteArray> lines = readBytes(file()).split('\n');
    QCOMPARE(lines.value(7), "1" + bytes + "2\r");
    QCOMPARE(lines.value(16), bytes + "\r");

    // Read back, the file's bytes stay as they are.
    PersonalDetails read;
    // A separate palette and separate details take the loaded values, so the comparison cannot be
    // met by what the dialog left behind.
    MemoryPalette palette;
    QVERIFY(TransferDetails(DetailsFile::Load, read, palette, *m_desktop));
    QCOMPARE(read.fields[7], expected);
}

void TestTalve2::setRefusesWhatTheFileCannotHold_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("named");
    QTest::addColumn<QString>("selected");
    // The position counts UTF-16 units, so it is 2 after "ab". The emoji takes two units, and the
    // selection must cover the pair.
    QTest::newRow("emoji in E-mail") << 11 << QStringLiteral("ab😀c") << 2 << QStringLiteral("「😀」（U+1F600）")
                                     << QStringLiteral("😀");
    // Neither character can be stored, but the message names and selects the first one.
    QTest::newRow("hangul in フリガナ") << 0 << QStringLiteral("한국") << 0 << QStringLiteral("「한」（U+D55C）")
                                        << QStringLiteral("한");
    // The leading minus is a JIS form that can be converted, so it is passed over and the refusal
    // points at position 1.
    QTest::newRow("𠮷 in 氏名, after a JIS form")
        << 2 << QStringLiteral("−𠮷野") << 1 << QStringLiteral("「𠮷」（U+20BB7）") << QStringLiteral("𠮷");
    // The file keeps one field to a line, so a line break inside a field would shift the fields
    // and flags after it. The message calls it by a word, as the character itself would not be
    // visible.
    QTest::newRow("a pasted line break in その他６")
        << 18 << QStringLiteral("a\nb") << 1 << QStringLiteral("改行") << QStringLiteral("\n");
}

void TestTalve2::setRefusesWhatTheFileCannotHold()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(QString, named);
    QFETCH(QString, selected);
    QSignalSpy set(m_dialog.get(), &TALVE2::detailsSet);
    const MemoryPalette before = *m_palette;
    m_dialog->OpenDetailsDialog();
    text1(field)->setText(text);
    // Unsuitable text is accepted while typing and reaches the details. The refusal comes at Set.
    QCOMPARE(m_details->fields[field], text);
    button("Command1")->click();

    const auto messages = m_desktop->callsOf("ShowMessage");
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].text.contains(u'「' + FieldLabel(field) + u'」'), qPrintable(messages[0].text));
    QVERIFY2(messages[0].text.contains(named), qPrintable(messages[0].text));
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(m_dialog->focusWidget(), text1(field));
    // The offending character is left selected with the focus in its field, so that the next key
    // typed replaces it.
    QCOMPARE(text1(field)->selectionStart(), position);
    QCOMPARE(text1(field)->selectedText(), selected);
    QVERIFY(!QFile::exists(file()));
    QCOMPARE(m_palette->rows, before.rows);
    QCOMPARE(m_palette->parts, before.parts);
    QCOMPARE(set.count(), 0);

    // Corrects the text without opening the dialog again, to show that a refused Set leaves it
    // usable and that the signal comes once, with the Set that succeeds.
    text1(field)->setText(QStringLiteral("ok"));
    button("Command1")->click();
    QVERIFY(!m_dialog->isVisible());
    QCOMPARE(set.count(), 1);
    QCOMPARE(ReadTextFile(file()).lines.value(field), QStringLiteral("ok"));
}

void TestTalve2::setIntoUnwritableFolderKeepsThePalette()
{
    QSignalSpy set(m_dialog.get(), &TALVE2::detailsSet);
    const MemoryPalette before = *m_palette;
    QString path;
    {
        ReadOnlyFolder programFolder(m_dir->path());
        // Permissions do not bind in some setups, for instance for a superuser, and the save would
        // then succeed.
        if (!programFolder.isReadOnly())
            QSKIP("this file system cannot make a folder read-only");
        // Asked for after the program folder has become read-only, because the answer depends on
        // that: it is now the per-user file.
        path = DetailsFile::path(*m_desktop);  // the per-user fallback
        // Closes the fallback as well, so that the save has nowhere left to go. Both guards last
        // until the end of this block.
        ReadOnlyFolder perUser(QFileInfo(path).path());
        QVERIFY(perUser.isReadOnly());

        m_palette->selectRow(PaletteRow::Fax);
        m_dialog->OpenDetailsDialog();
        text1(2)->setText(QStringLiteral("新しい名前"));
        button("Command1")->click();

        // The dialog stays open with what was typed, which would otherwise
        // be replaced by the palette's captions at the next opening.
        QVERIFY(m_dialog->isVisible());
        QCOMPARE(text1(2)->text(), QStringLiteral("新しい名前"));
        QCOMPARE(set.count(), 0);
        QCOMPARE(m_palette->rows, before.rows);
        QCOMPARE(m_palette->parts, before.parts);
        // The selection is back on Name even though the save failed. Unlike the captions, it does
        // not wait for a successful Set.
        QCOMPARE(m_palette->selected, int(PaletteRow::Name));
        QVERIFY(!QFile::exists(path));
        const auto messages = m_desktop->callsOf("ShowMessage");
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].text.contains(QDir::toNativeSeparators(path)), qPrintable(messages[0].text));
    }

    // Set again, once the folder can be written, stores it.
    button("Command1")->click();
    QVERIFY(!m_dialog->isVisible());
    QCOMPARE(set.count(), 1);
    // The file is now expected in the program folder and not at the fallback path, since that
    // folder can be written again.
    QCOMPARE(ReadTextFile(file()).lines.value(2), QStringLiteral("新しい名前"));
    QCOMPARE(m_palette->rows[PaletteRow::Name], QStringLiteral("新しい名前"));
}

void TestTalve2::setStoresAFieldLongerThanALineEditsDefault()
{
    // 40 000 characters: more than QLineEdit's default limit of 32 767.
    m_dialog->OpenDetailsDialog();
    // A line edit cuts text down to its maximum length without a word, so with the default limit
    // 7233 characters would be lost here.
    text1(13)->setText(QString(40000, u'あ'));
    button("Command1")->click();
    QVERIFY(!m_dialog->isVisible());
    QCOMPARE(m_details->fields[13].size(), 40000);
    // あ is 82 A0 in code page 932.
    const QByteArray stored = readBytes(file());
    // The line breaks on both sides show that the field was stored whole, as one line of 80 000
    // bytes.
    const QByteArray line = "\r\n" + QByteArray("\x82\xa0").repeated(40000) + "\r\n";
    QVERIFY(stored.contains(line));
}

void TestTalve2::closesOnlyThroughItsButtons()
{
    m_dialog->OpenDetailsDialog();
    // A QDialog closes on Escape by default, which would bypass the button that restores the
    // texts. This one has to ignore the key, and the close request below too.
    QTest::keyClick(m_dialog.get(), Qt::Key_Escape);
    QVERIFY(m_dialog->isVisible());
    m_dialog->close();
    QVERIFY(m_dialog->isVisible());
    button("Command2")->click();
    QVERIFY(!m_dialog->isVisible());
}

void TestTalve2::inputMethodTextReachesTheField()
{
    m_dialog->OpenDetailsDialog();
    QLineEdit *name = text1(2);
    name->clear();
    name->setFocus();
    // What an input method sends: the reading while composing, the chosen
    // conversion, still composing, then the converted text when the user
    // presses Enter, which the input method takes for itself.
    composeText(name, QStringLiteral("やまだ"));
    // Text still being composed is shown in the field but is not part of text(), so it must not
    // reach the details either.
    QCOMPARE(name->text(), QString());
    composeText(name, QStringLiteral("山田"));
    commitText(name, QStringLiteral("山田"));
    QCOMPARE(name->text(), QStringLiteral("山田"));
    QCOMPARE(m_details->fields[2], QStringLiteral("山田"));
    // Committing a conversion is not the Enter that presses Set: the dialog is still open and
    // nothing has been written.
    QVERIFY(m_dialog->isVisible());
    QVERIFY(!QFile::exists(file()));

    // A JIS form committed by the input method is the code page 932 one at Set.
    commitText(name, QStringLiteral("〜"));
    // The field keeps the character as it was committed. It becomes the code page 932 form at Set,
    // as the file shows below.
    QCOMPARE(name->text(), QStringLiteral("山田〜"));
    // The next Enter, with nothing being composed, is the dialog's: Set.
    QTest::keyClick(name, Qt::Key_Return);
    QVERIFY(!m_dialog->isVisible());
    QCOMPARE(ReadTextFile(file()).lines.value(2), QStringLiteral("山田～"));
}

void TestTalve2::greyedFlagBecomesTwoStateWhenClicked()
{
    // Set before opening, because the boxes take their state from the flags at that point.
    m_details->hotCorners.topLeft = CheckState::Greyed;
    m_dialog->OpenDetailsDialog();
    QCOMPARE(check(1)->checkState(), Qt::PartiallyChecked);
    check(1)->click();
    QCOMPARE(m_details->hotCorners.topLeft, CheckState::Ticked);
    check(1)->click();
    QCOMPARE(m_details->hotCorners.topLeft, CheckState::Clear);
    // A box with three states goes from clear to greyed at the next click. Going to ticked instead
    // shows that the first click has made it a plain two-state box.
    check(1)->click();
    QCOMPARE(m_details->hotCorners.topLeft, CheckState::Ticked);
    button("Command2")->click();
}

// Supplies a main() that creates the QApplication the widgets need before the test object is
// built. The include after it is required because a class with Q_OBJECT is defined in this source
// file.
QTEST_MAIN(TestTalve2)
#include "test_talve2.moc"
