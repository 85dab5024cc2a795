/*
 * Drives RowDrag with a recording desktop and an in-memory palette in place of the real ones. A
 * press copies the row's text, selects the row and sets the drag pointer; a release puts the
 * pointer back and, when it falls outside the palette, writes the text into the window under the
 * pointer. Each test builds the desktop and palette first, then the RowDrag over both, and reads
 * the result from the recorded calls and the palette's fields. A form armed for a row, or the
 * description of the target field, can change the text on its way.
 */
#include "support/memorypalette.h"
#include "palette/palettelayout.h"
#include "support/recordingdesktopservices.h"
#include "app/rowdrag.h"

// Lets a FieldDescription be a column of test data, put in by fieldChoosesTheForm_data and taken
// out by QFETCH.
Q_DECLARE_METATYPE(FieldDescription)

#include <QTest>

namespace {

// Half width, kana left alone, and digits only: 03-1234-5678 becomes 0312345678.
const TextForm HalfDigits{CharacterWidth::Half, KanaScript::Kept, true};

}  // namespace

class TestRowDrag : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pressCopiesSelectsAndSetsPointer();
    void everyRowCopiesItsCaption();
    // Qt Test pairs the two slots by name: releaseBand runs once for each row this one adds, so a
    // rename must change both.
    void releaseBand_data();
    void releaseBand();
    void dropOntoNoWindow();
    void emptyRowDropsEmptyText();
    void systemDragCarriesTheRowWhereThePlatformSaysSo();
    void armedDragWritesTheChosenFormOnce();
    void armingMovesFromRowToRow();
    void systemDragCarriesTheArmedForm();
    void fieldChoosesTheForm_data();
    void fieldChoosesTheForm();
    void copyInAForm();
};

void TestRowDrag::pressCopiesSelectsAndSetsPointer()
{
    RecordingDesktopServices desktop;
    QSize pointerSize;
    // The hook keeps the icon's size as it arrives. Were the pointer never set, pointerSize would
    // stay at its invalid start of -1 by -1 and fail the last check.
    desktop.onDragPointer = [&](const QImage &icon) { pointerSize = icon.size(); };
    MemoryPalette palette;
    RowDrag drag(desktop, palette);
    drag.RowPressed(PaletteRow::Phone);
    QCOMPARE(desktop.operations(), (QStringList{"SetClipboardText", "SetDragPointer"}));
    QCOMPARE(desktop.clipboard, QStringLiteral("123-456-7890"));
    QCOMPARE(palette.selected, PaletteRow::Phone);
    QVERIFY(desktop.dragPointerSet);
    QCOMPARE(pointerSize, QSize(32, 32));
}

// The same press on both kinds of platform. Where the system carries the drop, RowPressed runs the
// whole drag itself; elsewhere it only begins one, which RowReleased has to end.
void TestRowDrag::systemDragCarriesTheRowWhereThePlatformSaysSo()
{
    for (const bool carries : {false, true}) {
        RecordingDesktopServices desktop;
        desktop.systemDragCarriesDrop = carries;
        MemoryPalette palette;
        RowDrag drag(desktop, palette);
        drag.RowPressed(PaletteRow::Email);
        QCOMPARE(desktop.clipboard, palette.rows[PaletteRow::Email]);
        QCOMPARE(palette.selected, PaletteRow::Email);
        if (carries) {
            // The system drag took the release: the pointer is back already.
            QCOMPARE(palette.systemDrags, QList<int>{PaletteRow::Email});
            // The whole list is compared, so this also shows that RowDrag writes into no window
            // itself when the system carries the text.
            QCOMPARE(desktop.operations(), (QStringList{"SetClipboardText", "SetDragPointer", "RestorePointer"}));
            QVERIFY(!desktop.dragPointerSet);
        } else {
            QVERIFY(palette.systemDrags.isEmpty());
            // No release is sent in this test, so the pointer must still be the drag's.
            QVERIFY(desktop.dragPointerSet);
        }
    }
}

void TestRowDrag::everyRowCopiesItsCaption()
{
    RecordingDesktopServices desktop;
    MemoryPalette palette;
    RowDrag drag(desktop, palette);
    // One RowDrag serves all the rows in turn, so anything a finished drag left behind would show
    // in the next pass; clearing the calls keeps the counts to one row.
    for (int row = 0; row < PaletteRow::Count; ++row) {
        desktop.clearCalls();
        drag.RowPressed(row);
        drag.RowReleased(row, 10, 10);  // inside: a plain copy
        QCOMPARE(desktop.count("SetClipboardText"), 1);
        QCOMPARE(desktop.clipboard, palette.rows[row]);
        QCOMPARE(palette.selected, row);
        QCOMPARE(desktop.count("SetForeignWindowText"), 0);
        QCOMPARE(desktop.operations().last(), QStringLiteral("RestorePointer"));
        QVERIFY(!desktop.dragPointerSet);
    }
}

// y is measured from the row's top, so each case subtracts that top from a position in the window:
// 700 above the client area is -700 - nameTop. The palette's band runs from 600 above the client
// area to the outer height, and from 0 to the outer width. A release exactly on an edge is still
// inside.
void TestRowDrag::releaseBand_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    QTest::addColumn<bool>("drop");

    const MemoryPalette palette;
    const float outerHeight = float(palette.outer.height());
    const float outerWidth = float(palette.outer.width());
    const float nameTop = float(PaletteLayout::rows[PaletteRow::Name].top);
    const float lastTop = float(PaletteLayout::rows[17].top);

    QTest::newRow("500 twips above the client area") << PaletteRow::Name << 100.f << -500.f - nameTop << false;
    QTest::newRow("600 twips above: the edge") << PaletteRow::Name << 100.f << -600.f - nameTop << false;
    QTest::newRow("700 twips above") << PaletteRow::Name << 100.f << -700.f - nameTop << true;
    // The lower limit is the outer height, not the client height: 300 below the client area still
    // counts as inside.
    QTest::newRow("below the bottom by less than the frame")
        << 17 << 100.f << float(PaletteLayout::ClientHeight) + 300.f - lastTop << false;
    QTest::newRow("at the outer height: the edge") << 17 << 100.f << outerHeight - lastTop << false;
    QTest::newRow("below the outer height") << 17 << 100.f << outerHeight + 15.f - lastTop << true;
    QTest::newRow("left of the window") << PaletteRow::Name << -15.f << 0.f << true;
    QTest::newRow("at the outer width: the edge") << PaletteRow::Name << outerWidth << 0.f << false;
    QTest::newRow("right of the window") << PaletteRow::Name << outerWidth + 15.f << 0.f << true;
    // Unlike y, x is given with no allowance for where the row starts; a negative x counts as
    // outside from this row too.
    QTest::newRow("from a row that does not start at the left") << PaletteRow::Female << -700.f << 0.f << true;
}

void TestRowDrag::releaseBand()
{
    QFETCH(int, row);
    QFETCH(float, x);
    QFETCH(float, y);
    QFETCH(bool, drop);

    RecordingDesktopServices desktop;
    MemoryPalette palette;
    // The target is looked up by this screen position, not by the x and y of the release, which
    // only decide whether there is a drop.
    desktop.pointer = {900, 40};
    const WindowHandle field(0x4200);
    desktop.windows[{900, 40}] = field;
    RowDrag drag(desktop, palette);
    drag.RowPressed(row);
    // Forgets the press's calls, so the lists below hold the release's alone.
    desktop.clearCalls();
    drag.RowReleased(row, x, y);

    if (!drop) {
        // Inside the band the desktop is not even asked where the pointer is.
        QCOMPARE(desktop.operations(), QStringList{"RestorePointer"});
        return;
    }
    // The order matters: the pointer is back before any other window is dealt with, and the field
    // is described before the write because its description can choose the form.
    QCOMPARE(desktop.operations(),
             (QStringList{"RestorePointer", "GetPointerPosition", "WindowAtPoint", "ForeignFieldDescription",
                          "SetForeignWindowText"}));
    const auto sent = desktop.callsOf("SetForeignWindowText").first();
    QCOMPARE(sent.window, field);
    QCOMPARE(sent.text, palette.rows[row]);
    QCOMPARE(desktop.callsOf("WindowAtPoint").first().point, (ScreenPoint{900, 40}));
}

void TestRowDrag::dropOntoNoWindow()
{
    RecordingDesktopServices desktop;
    MemoryPalette palette;
    RowDrag drag(desktop, palette);
    drag.RowPressed(PaletteRow::Email);
    drag.RowReleased(PaletteRow::Email, -3000, 0);
    const auto sent = desktop.callsOf("SetForeignWindowText");
    QCOMPARE(sent.size(), 1);
    // With no window under the pointer the write is still asked for, with a null handle; RowDrag
    // does not filter it out.
    QVERIFY(sent.first().window.isNull());
    QCOMPARE(desktop.count("SetClipboardText"), 1);  // the drop never copies again
}

void TestRowDrag::emptyRowDropsEmptyText()
{
    RecordingDesktopServices desktop;
    MemoryPalette palette;
    palette.rows[PaletteRow::Fax].clear();
    // The pointer is left where it starts, at {0, 0}, so the window is placed there.
    desktop.windows[{0, 0}] = WindowHandle(7);
    RowDrag drag(desktop, palette);
    drag.RowPressed(PaletteRow::Fax);
    QCOMPARE(desktop.clipboard, QString());
    drag.RowReleased(PaletteRow::Fax, -3000, 0);
    const auto sent = desktop.callsOf("SetForeignWindowText");
    // An empty row is not skipped: one write is made, with an empty text.
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().window, WindowHandle(7));
    QVERIFY(sent.first().text.isEmpty());
}

// An armed form lasts for one drag: the press already copies in that form, the release writes it,
// leaves a note and disarms the row.
void TestRowDrag::armedDragWritesTheChosenFormOnce()
{
    RecordingDesktopServices desktop;
    MemoryPalette palette;
    palette.rows[PaletteRow::Phone] = u"03-1234-5678"_qs;
    desktop.windows[{0, 0}] = WindowHandle(0x4200);
    // This name alone does not ask for bare digits, as the second drag below shows, so the first
    // drag's form comes from the arming.
    desktop.fields[0x4200] = {u"電話番号"_qs};
    RowDrag drag(desktop, palette);
    drag.ArmNextDrag(PaletteRow::Phone, HalfDigits);
    QCOMPARE(palette.armedForms, (QMap<int, QString>{{PaletteRow::Phone, u"半角数字のみ"_qs}}));
    QCOMPARE(drag.armedRow(), PaletteRow::Phone);

    drag.RowPressed(PaletteRow::Phone);
    QCOMPARE(desktop.clipboard, u"0312345678"_qs);  // a paste brings the same text
    drag.RowReleased(PaletteRow::Phone, -3000, 0);
    QCOMPARE(desktop.callsOf("SetForeignWindowText").last().text, u"0312345678"_qs);
    QCOMPARE(palette.dropNotes, QStringList{u"8: 半角数字のみで書き込みました：0312345678"_qs});
    QVERIFY(palette.armedForms.isEmpty());
    // -1 means that no row is armed.
    QCOMPARE(drag.armedRow(), -1);

    // The next drag writes the stored text again.
    drag.RowPressed(PaletteRow::Phone);
    drag.RowReleased(PaletteRow::Phone, -3000, 0);
    QCOMPARE(desktop.callsOf("SetForeignWindowText").last().text, u"03-1234-5678"_qs);
    QCOMPARE(desktop.clipboard, u"03-1234-5678"_qs);
    // Still one note: a text written as stored adds none.
    QCOMPARE(palette.dropNotes.size(), 1);
}

void TestRowDrag::systemDragCarriesTheArmedForm()
{
    RecordingDesktopServices desktop;
    desktop.systemDragCarriesDrop = true;
    MemoryPalette palette;
    palette.rows[PaletteRow::Katakana] = u"ヤマダ　タロウ"_qs;
    RowDrag drag(desktop, palette);
    drag.ArmNextDrag(PaletteRow::Katakana, {CharacterWidth::HalfKana});
    drag.RowPressed(PaletteRow::Katakana);
    // No release is needed between the presses, as each is a complete system drag. The first uses
    // up the armed form, so the second carries the stored text.
    drag.RowPressed(PaletteRow::Katakana);
    QCOMPARE(palette.systemDragTexts, (QStringList{u"ﾔﾏﾀﾞ ﾀﾛｳ"_qs, u"ヤマダ　タロウ"_qs}));
    QVERIFY(palette.armedForms.isEmpty());
}

void TestRowDrag::armingMovesFromRowToRow()
{
    RecordingDesktopServices desktop;
    MemoryPalette palette;
    RowDrag drag(desktop, palette);
    drag.ArmNextDrag(PaletteRow::Katakana, {CharacterWidth::HalfKana});
    // Only one row is armed at a time: arming Hiragana takes the mark off Katakana.
    drag.ArmNextDrag(PaletteRow::Hiragana, {CharacterWidth::Kept, KanaScript::Katakana});
    QCOMPARE(palette.armedForms, (QMap<int, QString>{{PaletteRow::Hiragana, u"カタカナ"_qs}}));
    // A drag of another row leaves the armed one armed.
    drag.RowPressed(PaletteRow::Name);
    drag.RowReleased(PaletteRow::Name, 10, 10);
    QCOMPARE(drag.armedRow(), PaletteRow::Hiragana);
    // Released inside the palette, the armed drag is over too.
    drag.RowPressed(PaletteRow::Hiragana);
    drag.RowReleased(PaletteRow::Hiragana, 10, 10);
    QCOMPARE(drag.armedRow(), -1);
    drag.ArmNextDrag(PaletteRow::Email, {CharacterWidth::Full});
    // Disarm ends the arming without any drag.
    drag.Disarm();
    QVERIFY(palette.armedForms.isEmpty());
    QCOMPARE(desktop.count("SetForeignWindowText"), 0);
}

// Each case gives the stored text, what the field says of itself, and the text expected in it. The
// hints are the name, the help text, the placeholder and the length, in that order in
// FieldDescription.
void TestRowDrag::fieldChoosesTheForm_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<FieldDescription>("field");
    QTest::addColumn<QString>("written");
    QTest::newRow("フリガナ（全角カタカナ）")
        << PaletteRow::Hiragana << u"やまだ　たろう"_qs << FieldDescription{u"フリガナ（全角カタカナ）"_qs}
        << u"ヤマダ　タロウ"_qs;
    QTest::newRow("ふりがな") << PaletteRow::Katakana << u"ヤマダ　タロウ"_qs << FieldDescription{u"ふりがな"_qs}
                              << u"やまだ　たろう"_qs;
    // A length of 4 picks the part of the postal code that fits: 123-4567 gives 4567.
    QTest::newRow("postal box of 4") << PaletteRow::Address << u"123-4567"_qs << FieldDescription{{}, {}, {}, 4}
                                     << u"4567"_qs;
    QTest::newRow("placeholder 0312345678") << PaletteRow::Phone << u"03-1234-5678"_qs
                                            << FieldDescription{u"電話"_qs, {}, u"0312345678"_qs} << u"0312345678"_qs;
    QTest::newRow("name and help text, as UI Automation tells them")
        << PaletteRow::Katakana << u"ﾔﾏﾀﾞ ﾀﾛｳ"_qs << FieldDescription{u"氏名"_qs, u"全角で入力してください"_qs}
        << u"ヤマダ　タロウ"_qs;
    // With no hint to go by, the stored text is written unchanged.
    QTest::newRow("a field that says nothing")
        << PaletteRow::Phone << u"03-1234-5678"_qs << FieldDescription{} << u"03-1234-5678"_qs;
}

void TestRowDrag::fieldChoosesTheForm()
{
    QFETCH(int, row);
    QFETCH(QString, stored);
    QFETCH(FieldDescription, field);
    QFETCH(QString, written);
    // Each case runs with the choice on and off; off, the same field must get the stored text.
    for (const bool byField : {true, false}) {
        RecordingDesktopServices desktop;
        MemoryPalette palette;
        palette.rows[row] = stored;
        desktop.pointer = {5, 5};
        desktop.windows[{5, 5}] = WindowHandle(0x77);
        desktop.fields[0x77] = field;
        RowDrag drag(desktop, palette);
        QVERIFY(drag.choosesByField());  // on unless switched off
        drag.setChoosesByField(byField);
        drag.RowPressed(row);
        drag.RowReleased(row, -3000, 0);
        const auto sent = desktop.callsOf("SetForeignWindowText");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().text, byField ? written : stored);
        QCOMPARE(palette.rows[row], stored);  // the stored text never changes
        // The field is known only at the release, after the press has copied, so the clipboard
        // keeps the stored text. An armed form, known at the press, reaches the clipboard too.
        QCOMPARE(desktop.clipboard, stored);
        // A note appears only when the written text differs from the stored one, so the field that
        // says nothing gets none even with the choice on.
        QCOMPARE(palette.dropNotes.size(), byField && written != stored ? 1 : 0);
        if (!palette.dropNotes.isEmpty())
            QVERIFY2(palette.dropNotes.first().endsWith(u"：" + written), qPrintable(palette.dropNotes.first()));
    }
}

void TestRowDrag::copyInAForm()
{
    RecordingDesktopServices desktop;
    MemoryPalette palette;
    palette.rows[PaletteRow::Katakana] = u"ヤマダ　タロウ"_qs;
    RowDrag drag(desktop, palette);
    drag.CopyForm(PaletteRow::Katakana, {CharacterWidth::HalfKana});
    // Copying in a form is no drag: no pointer is set, so none has to be restored.
    QCOMPARE(desktop.operations(), QStringList{"SetClipboardText"});
    // Half-width kana writes the voiced mark as a character of its own, so ダ becomes two and the 7
    // stored characters become 8; the wide space narrows as well.
    QCOMPARE(desktop.clipboard, u"ﾔﾏﾀﾞ ﾀﾛｳ"_qs);
    QCOMPARE(palette.selected, PaletteRow::Katakana);
}

// Runs under a QCoreApplication alone, so nothing here may create a widget or a QPixmap; the
// pointer's QImage needs neither a screen nor a GUI application.
QTEST_GUILESS_MAIN(TestRowDrag)
#include "test_rowdrag.moc"
