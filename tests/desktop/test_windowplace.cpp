/*
 * Checks that a window's place is stored in its data folder's settings and taken up again by the
 * next window made for that folder. The window helper gives a widget a default geometry and hands
 * it to RememberPlace, so a test sees a kept place as a departure from 10, 10, 300 × 200. Most of
 * the work is a round trip: show, move, hide and destroy one window, read the settings, then make
 * another. FitsOnAScreen is tested by itself with made-up screens.
 */
#include "core/settingsfile.h"
#include "desktop/windowplace.h"
#include "support/filebytes.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

class TestWindowPlace : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fitsOnAScreen_data();
    void fitsOnAScreen();
    void placeIsKeptPerDataFolder();
    void placeOffTodaysScreensIsNotTaken();
    void maximisedWindowKeepsItsPlaceBefore();
    void windowNeverShownKeepsNothing();
};

void TestWindowPlace::fitsOnAScreen_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<bool>("fits");
    // Two screens side by side: 1920 × 1080, then 1280 × 1024 to its right.
    QTest::newRow("on the first") << QRect(100, 100, 800, 600) << true;
    QTest::newRow("filling the first") << QRect(0, 0, 1920, 1080) << true;
    QTest::newRow("on the second") << QRect(2000, 500, 1000, 500) << true;
    // Columns 1500 to 2299 are all covered by the two screens together, but the frame has to lie
    // within a single one.
    QTest::newRow("across both") << QRect(1500, 100, 800, 600) << false;
    // The frame would end at 900 + 200 = 1100, past the second screen's height of 1024.
    QTest::newRow("below the second's bottom") << QRect(2000, 900, 400, 200) << false;
    QTest::newRow("left of the first") << QRect(-10, 0, 400, 200) << false;
    QTest::newRow("where a third screen was") << QRect(3300, 0, 400, 200) << false;
    QTest::newRow("no size") << QRect(100, 100, 0, 0) << false;
}

void TestWindowPlace::fitsOnAScreen()
{
    QFETCH(QRect, frame);
    QFETCH(bool, fits);
    QCOMPARE(FitsOnAScreen(frame, {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)}), fits);
}

namespace {

// A window as the program's own: remembered under "Log" in folder.
std::unique_ptr<QWidget> window(const QString &folder)
{
    // The default geometry is set before RememberPlace, so that a kept place can replace it and a
    // missing one leaves it standing.
    auto made = std::make_unique<QWidget>();
    made->resize(300, 200);
    made->move(10, 10);
    RememberPlace(*made, folder, QStringLiteral("Log"));
    return made;
}

// Places are reckoned from this rectangle's corner, since a primary screen need not start at 0, 0.
QRect screen()
{
    return QGuiApplication::primaryScreen()->geometry();
}

}  // namespace

void TestWindowPlace::placeIsKeptPerDataFolder()
{
    QTemporaryDir one, two;
    const QRect place(screen().x() + 40, screen().y() + 30, 420, 260);
    QRect frame;
    {
        // The block destroys the first window before its settings are read and a second one is
        // made.
        auto first = window(one.path());
        QCOMPARE(first->geometry(), QRect(10, 10, 300, 200));  // nothing kept yet
        first->show();
        first->setGeometry(place);
        frame = first->frameGeometry();
        first->hide();
    }
    // The frame includes the window's decoration, so it is at least as large as the geometry set.
    QVERIFY(frame.contains(place));
    const SettingsFile settings(one.path());
    QCOMPARE(settings.value(QStringLiteral("Log/size")).toSize(), place.size());
    QCOMPARE(settings.value(QStringLiteral("Log/frame")).toRect(), frame);
    QCOMPARE(settings.value(QStringLiteral("Log/maximized")).toBool(), false);

    // A window's position is its frame's.
    auto again = window(one.path());
    // size() leaves the decoration out while pos() includes it, which is why the size and the
    // frame are compared with separate settings.
    QCOMPARE(again->size(), place.size());
    QCOMPARE(again->pos(), frame.topLeft());
    // Another data folder has a place of its own.
    auto other = window(two.path());
    QCOMPARE(other->geometry(), QRect(10, 10, 300, 200));
}

void TestWindowPlace::placeOffTodaysScreensIsNotTaken()
{
    QTemporaryDir folder;
    // Kept while a second screen stood to the right of this one.
    const QRect beyond(screen().right() + 100, screen().y() + 10, 420, 260);
    QVERIFY(SettingsFile(folder.path())
                .setValues({{QStringLiteral("Log/frame"), beyond}, {QStringLiteral("Log/size"), beyond.size()}}));
    auto placed = window(folder.path());
    QCOMPARE(placed->geometry(), QRect(10, 10, 300, 200));
    // Larger than the screen is no fit either.
    const QRect large(screen().x(), screen().y(), screen().width() + 50, screen().height());
    QVERIFY(SettingsFile(folder.path())
                .setValues({{QStringLiteral("Log/frame"), large}, {QStringLiteral("Log/size"), large.size()}}));
    QCOMPARE(window(folder.path())->geometry(), QRect(10, 10, 300, 200));
}

void TestWindowPlace::maximisedWindowKeepsItsPlaceBefore()
{
    QTemporaryDir folder;
    const QRect place(screen().x() + 20, screen().y() + 20, 400, 250);
    {
        auto first = window(folder.path());
        first->show();
        first->setGeometry(place);
        // This hide comes while the window has its normal size, the one after showMaximized while
        // it is maximised. The second must set the maximised flag and still leave 400 × 250 as the
        // size.
        first->hide();
        first->showMaximized();
        first->hide();
    }
    const SettingsFile settings(folder.path());
    QCOMPARE(settings.value(QStringLiteral("Log/maximized")).toBool(), true);
    QCOMPARE(settings.value(QStringLiteral("Log/size")).toSize(), place.size());
    auto again = window(folder.path());
    // The state is already set on a window that has not been shown yet.
    QVERIFY(again->windowState() & Qt::WindowMaximized);
    QCOMPARE(again->size(), place.size());
}

void TestWindowPlace::windowNeverShownKeepsNothing()
{
    QTemporaryDir folder;
    {
        auto unseen = window(folder.path());
        // Hiding a window that was not shown must not store the default geometry: even the
        // settings file may not come into being.
        unseen->hide();
    }
    QVERIFY(!QFileInfo::exists(SettingsFile(folder.path()).path()));
}

QTEST_MAIN(TestWindowPlace)
#include "test_windowplace.moc"
