#include "support/memorypalette.h"
#include "palette/palettelayout.h"
#include "support/recordingdesktopservices.h"
#include "app/rowdrag.h"

#include <QTest>

class TestRowDrag : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pressCopiesSelectsAndSetsPointer();
    void everyRowCopiesItsCaption();
    void releaseBand_data();
    void releaseBand();
    void dropOntoNoWindow();
    void emptyRowDropsEmptyText();
    void systemDragCarriesTheRowWhereThePlatformSaysSo();
};

void TestRowDrag::pressCopiesSelectsAndSetsPointer()
{
    RecordingDesktopServices desktop;
    MemoryPalette palette;
    RowDrag drag(desktop, palette);
    drag.RowPressed(PaletteRow::Phone);
    QCOMPARE(desktop.operations(), (QStringList{"SetClipboardText", "SetDragPointer"}));
    QCOMPARE(desktop.clipboard, QStringLiteral("123-456-7890"));
    QCOMPARE(palette.selected, PaletteRow::Phone);
    QVERIFY(desktop.dragPointerSet);
    QCOMPARE(desktop.dragPointer.size(), QSize(32, 32));
}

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
            QCOMPARE(desktop.operations(), (QStringList{"SetClipboardText", "SetDragPointer", "RestorePointer"}));
            QVERIFY(!desktop.dragPointerSet);
        } else {
            QVERIFY(palette.systemDrags.isEmpty());
            QVERIFY(desktop.dragPointerSet);
        }
    }
}

void TestRowDrag::everyRowCopiesItsCaption()
{
    RecordingDesktopServices desktop;
    MemoryPalette palette;
    RowDrag drag(desktop, palette);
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
    QTest::newRow("below the bottom by less than the frame")
        << 17 << 100.f << float(PaletteLayout::ClientHeight) + 300.f - lastTop << false;
    QTest::newRow("at the outer height: the edge") << 17 << 100.f << outerHeight - lastTop << false;
    QTest::newRow("below the outer height") << 17 << 100.f << outerHeight + 15.f - lastTop << true;
    QTest::newRow("left of the window") << PaletteRow::Name << -15.f << 0.f << true;
    QTest::newRow("at the outer width: the edge") << PaletteRow::Name << outerWidth << 0.f << false;
    QTest::newRow("right of the window") << PaletteRow::Name << outerWidth + 15.f << 0.f << true;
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
    desktop.pointer = {900, 40};
    const WindowHandle field(0x4200);
    desktop.windows[{900, 40}] = field;
    RowDrag drag(desktop, palette);
    drag.RowPressed(row);
    desktop.clearCalls();
    drag.RowReleased(row, x, y);

    if (!drop) {
        QCOMPARE(desktop.operations(), QStringList{"RestorePointer"});
        return;
    }
    QCOMPARE(desktop.operations(),
             (QStringList{"RestorePointer", "GetPointerPosition", "WindowAtPoint", "SetForeignWindowText"}));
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
    QVERIFY(sent.first().window.isNull());
    QCOMPARE(desktop.count("SetClipboardText"), 1);  // the drop never copies again
}

void TestRowDrag::emptyRowDropsEmptyText()
{
    RecordingDesktopServices desktop;
    MemoryPalette palette;
    palette.rows[PaletteRow::Fax].clear();
    desktop.windows[{0, 0}] = WindowHandle(7);
    RowDrag drag(desktop, palette);
    drag.RowPressed(PaletteRow::Fax);
    QCOMPARE(desktop.clipboard, QString());
    drag.RowReleased(PaletteRow::Fax, -3000, 0);
    const auto sent = desktop.callsOf("SetForeignWindowText");
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().window, WindowHandle(7));
    QVERIFY(sent.first().text.isEmpty());
}

QTEST_GUILESS_MAIN(TestRowDrag)
#include "test_rowdrag.moc"
