/*
 * Loads the icons and checks their size, colours and transparency pixel by pixel. The small icons
 * come from the resources compiled into the program, the desktop icons from files in the folder
 * that the ICONS macro names. The tests share no state and can run in any order.
 */
#include <QImage>
#include <QSet>
#include <QTest>

// The compiled-in icons: 32 x 32, sixteen standard colours, a one-bit mask.
class TestArtwork : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sixteenColourIcon_data();
    void sixteenColourIcon();
    void dragPointerTipAtTheCentre();
    void desktopIconSizes_data();
    void desktopIconSizes();
};

void TestArtwork::sixteenColourIcon_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("window icon") << QStringLiteral(":/talvex/talvex.png");
    QTest::newRow("drag pointer") << QStringLiteral(":/talvex/dragpointer.png");
    QTest::newRow("details dialog icon") << QStringLiteral(":/talvex/card.png");
}

void TestArtwork::sixteenColourIcon()
{
    QFETCH(QString, path);
    // Plain RGB values without alpha, so a pixel has its alpha bits masked off before the lookup.
    static const QSet<QRgb> standard{0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xc0c0c0,
                                     0x808080, 0xff0000, 0x00ff00, 0xffff00, 0x0000ff, 0xff00ff, 0x00ffff, 0xffffff};
    const QImage icon = QImage(path).convertToFormat(QImage::Format_ARGB32);
    // Converting an image that failed to load gives a null image again, so this check also catches
    // a wrong path.
    QVERIFY2(!icon.isNull(), qPrintable(path));
    QCOMPARE(icon.size(), QSize(32, 32));
    int opaque = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const QRgb pixel = icon.pixel(x, y);
            QVERIFY(qAlpha(pixel) == 0 || qAlpha(pixel) == 255);
            if (qAlpha(pixel) == 255) {
                ++opaque;
                QVERIFY2(standard.contains(pixel & 0xffffff),
                         qPrintable(QStringLiteral("(%1, %2) #%3").arg(x).arg(y).arg(pixel & 0xffffff, 6, 16)));
            }
        }
    }
    // At least 257 of the 1024 pixels must be opaque.
    QVERIFY(opaque > 32 * 32 / 4);  // a drawing, not an empty mask
}

void TestArtwork::dragPointerTipAtTheCentre()
{
    // The arrow starts at the centre and widens down and to the right: its
    // outline is black, its inside white.
    const QImage icon = QImage(QStringLiteral(":/talvex/dragpointer.png")).convertToFormat(QImage::Format_ARGB32);
    // In a 32 x 32 image the pixel at 16, 16 is the first one right of and below the centre.
    QCOMPARE(icon.pixel(16, 16), qRgb(0, 0, 0));
    QCOMPARE(icon.pixel(17, 17), qRgb(0, 0, 0));
    QCOMPARE(icon.pixel(17, 18), qRgb(255, 255, 255));
    QCOMPARE(icon.pixel(16, 24), qRgb(0, 0, 0));
    QCOMPARE(qAlpha(icon.pixel(15, 20)), 0);  // left of the arrow, below the field
    QCOMPARE(qAlpha(icon.pixel(18, 17)), 0);  // right of the arrow's tip
}

void TestArtwork::desktopIconSizes_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("size");
    QTest::newRow("48") << QStringLiteral("talvex-48.png") << 48;
    QTest::newRow("256") << QStringLiteral("talvex-256.png") << 256;
}

void TestArtwork::desktopIconSizes()
{
    QFETCH(QString, file);
    QFETCH(int, size);
    // ICONS has to be a string literal, because it is joined to the slash at compile time.
    const QImage icon(QStringLiteral(ICONS "/") + file);
    QCOMPARE(icon.size(), QSize(size, size));
    QVERIFY(icon.hasAlphaChannel());
    QCOMPARE(qAlpha(icon.pixel(0, size - 1)), 0);  // the corner stays clear
    // For size 48 this is the pixel at 24, 16, which must lie inside the drawing.
    QCOMPARE(qAlpha(icon.pixel(size / 2, size / 3)), 255);
}

// QImage works without a GUI application, so no display is needed.
QTEST_GUILESS_MAIN(TestArtwork)
#include "test_artwork.moc"
