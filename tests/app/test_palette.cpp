#include "support/controlarray.h"
#include "core/personaldetails.h"
#include "desktop/fonts.h"
#include "palette/palettelayout.h"
#include "support/recordingdesktopservices.h"
#include "app/talvex.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

// Runs once for every screen configuration ctest gives it.
class TestPalette : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void placedFlushWithTheRightEdge();
    void windowProperties();
    void rowsAndPartsAsDesigned();
    void menus();
    void tabOrder();
    void startUpSequence();
    void closeBoxAndQuitShareTheExitPath();
    void pressAndReleaseOnARealRow();
    // QtTest calls the _data slot first and then the test once per row it added, with init() and
    // cleanup() around each row, so one key's copy cannot leak into the next.
    void keyboardCopiesTheFocusedRow_data();
    void keyboardCopiesTheFocusedRow();
    void otherKeysCopyNothing();
    void rowsAreOptionButtonsToScreenReaders();
    void cutOffRowsShowTheirWholeTextInATooltip();
    void hugeCaptionIsLaidOutOnlyAsFarAsItShows();
    void rowMenuOpensByMouseAndKeys_data();
    void rowMenuOpensByMouseAndKeys();
    void rowMenuArmsTheNextDragUntilEsc();
    void rowMenuSwitchesFieldChoiceOffInTheSettingsFile();
    void aDropInAnotherFormIsTold();

private:
    // Returns null when the window never gets exposed. QVERIFY cannot be used inside, because on
    // failure it returns without a value, so the caller has to check the pointer.
    QRadioButton *showWithFocusOnThePhoneRow();
    // Null when the palette was not exposed or no QMenu is the active popup; callers verify it
    // before use.
    QMenu *openPhoneMenu();

    // The order of these members matters: they are destroyed from the last to the first, so the
    // palette goes before the details and the desktop services it was given by reference.
    std::unique_ptr<RecordingDesktopServices> m_desktop;
    std::unique_ptr<PersonalDetails> m_details;
    std::unique_ptr<TALVEX> m_palette;
    // Twips per pixel, replaced in initTestCase() by the screen's own value; 15 is the value at 96
    // dpi.
    double m_tpp = 15;
};

// Runs once, before the first init(), so the substitute fonts are in place before a palette is
// built and the ratio is known when init() hands it to the recorded desktop.
void TestPalette::initTestCase()
{
    Fonts::installSubstitutes();
    // An inch has 1440 twips: 96 dpi gives 1440 / 96 = 15 twips per pixel, 144 dpi gives 10.
    m_tpp = 1440.0 / QGuiApplication::primaryScreen()->logicalDotsPerInchX();
    qInfo() << "screen" << QGuiApplication::primaryScreen()->geometry() << "twips per pixel" << m_tpp;
}

void TestPalette::init()
{
    m_desktop = std::make_unique<RecordingDesktopServices>();
    // The recorded desktop reports the real screen's ratio and size. The palette is placed by what
    // the services tell it, while the tests measure against QScreen, so the two have to agree.
    m_desktop->twipsPerPixel = {m_tpp, m_tpp};
    m_desktop->screenPixels = QGuiApplication::primaryScreen()->geometry().size();
    m_details = std::make_unique<PersonalDetails>();
    // Built last, since it takes references to the two objects above. Form_Load is left to each
    // test, so that the state before the start-up can be checked as well.
    m_palette = std::make_unique<TALVEX>(*m_desktop, *m_details);
}

void TestPalette::cleanup()
{
    // Destroyed here while its desktop and details still exist. The next init() replaces those two
    // first, which would leave a palette still alive with dangling references.
    m_palette.reset();
}

void TestPalette::placedFlushWithTheRightEdge()
{
    m_palette->Form_Load();
    m_palette->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_palette.get()));
    const QRect screen = m_palette->screen()->geometry();
    QCOMPARE(m_palette->frameGeometry().right(), screen.right());
    // 500 twips below the top of the screen: 500 / 15 = 33.3, so 33 pixels at 96 dpi, and 50 at
    // 144 dpi. The client size below follows the same way, 181 by 425 pixels at 96 dpi.
    QCOMPARE(m_palette->frameGeometry().top(), screen.top() + qRound(500 / m_tpp));
    QCOMPARE(m_palette->centralWidget()->size(), QSize(qRound(2715 / m_tpp), qRound(6375 / m_tpp)));
}

void TestPalette::windowProperties()
{
    QCOMPARE(m_palette->objectName(), QStringLiteral("TALVEX"));
    QCOMPARE(m_palette->windowTitle(), QStringLiteral("Talvex"));
    const Qt::WindowFlags flags = m_palette->windowFlags();
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    m_palette->Form_Load();
    QCOMPARE(m_palette->minimumSize(), m_palette->maximumSize());  // fixed border
    QCOMPARE(m_palette->palette().color(QPalette::Window), QColor(224, 224, 224));
    QCOMPARE(m_palette->font().family(), Fonts::installedFamily(Fonts::gothic()));
    QCOMPARE(m_palette->font().pointSizeF(), 13.5);
    QVERIFY(!m_palette->windowIcon().isNull());
    // One entry even after Form_Load: the load does not start a second timer beside the first.
    QCOMPARE(m_desktop->timerIntervals, QList<int>{300});

    auto *picture = m_palette->findChild<QLabel *>(QStringLiteral("Picture1"));
    QVERIFY(picture);
    QCOMPARE(picture->pixmap().size(), QSize(32, 32));
    QVERIFY(picture->geometry().top() >= m_palette->centralWidget()->height());  // never seen
    QVERIFY(m_palette->findChild<QWidget *>(QStringLiteral("Line1")));
    QVERIFY(m_palette->findChild<QWidget *>(QStringLiteral("Line2")));
}

// Form_Load is not called here, so these are the captions and the clear boxes the palette is built
// with, before the start-up fills them.
void TestPalette::rowsAndPartsAsDesigned()
{
    const auto rows = controlArray<QRadioButton>(m_palette.get(), "Option1");
    // The count is checked before the loop, because a failed QCOMPARE leaves the test and so keeps
    // rows[i] within the list.
    QCOMPARE(rows.size(), 18);
    const TwipsScale twips({m_tpp, m_tpp});
    const QStringList fixed{u"男"_qs, u"女"_qs, u"99"_qs, u"なし"_qs};
    for (int i = 0; i < 18; ++i) {
        const auto &design = PaletteLayout::rows[i];
        // The position in the list has to be the control's index, since the other tests here
        // address rows by that number.
        QCOMPARE(rows[i]->property("index").toInt(), i);
        QCOMPARE(rows[i]->text(), QString::fromUtf16(design.caption));
        QCOMPARE(rows[i]->geometry(), twips.rect(design.left, design.top, design.width, 270));
        // Row 7 holds the whole address in one line and has the smaller font.
        QCOMPARE(rows[i]->font().pointSizeF(), i == 7 ? 9.75 : 12.0);
    }
    QCOMPARE((QStringList{rows[3]->text(), rows[4]->text(), rows[5]->text(), rows[6]->text()}), fixed);
    QCOMPARE(rows[8]->text(), QStringLiteral("123-456-7890"));
    QCOMPARE(rows[12]->text(), QStringLiteral("会社員"));
    QCOMPARE(rows[17]->text(), QStringLiteral("その他６"));
    QCOMPARE(rows[0]->palette().color(rows[0]->backgroundRole()), QColor(192, 192, 192));
    QCOMPARE(rows[1]->palette().color(QPalette::WindowText), QColor(Qt::black));

    const auto parts = controlArray<QCheckBox>(m_palette.get(), "Check1");
    QCOMPARE(parts.size(), 6);
    QCOMPARE(parts[5]->text(), QStringLiteral("〒"));
    QCOMPARE(parts[2]->font().family(), Fonts::installedFamily(Fonts::proportionalGothic()));
    QCOMPARE(parts[0]->font().pointSizeF(), 12.0);
    QCOMPARE(parts[5]->geometry(), twips.rect(210, 1575, 750, 330));
    for (auto *part : parts)
        QCOMPARE(part->checkState(), Qt::Unchecked);  // all clear until the start-up sets them
}

void TestPalette::menus()
{
    struct Item {
        const char *name;
        QString caption;
    };
    // Object names and captions in pairs. The names are what findChild() looks up, here and in
    // other tests, so renaming an action breaks them even if the menu looks the same.
    const QList<Item> items{{"setconts", u"内容変更..."_qs},
                            {"dbset", u"データベース..."_qs},
                            {"restoreDetails", u"個人情報をバックアップから戻す(&R)…"_qs},
                            {"allQuit", u"終了(&Q)"_qs},
                            {"help", u"ヘルプ(&H)"_qs},
                            {"Ver", u"バージョン情報"_qs}};
    for (const Item &item : items) {
        auto *action = m_palette->findChild<QAction *>(QString::fromLatin1(item.name));
        QVERIFY2(action, item.name);
        QCOMPARE(action->text(), item.caption);
    }
    auto *m1 = m_palette->findChild<QMenu *>(QStringLiteral("m1"));
    auto *m3 = m_palette->findChild<QMenu *>(QStringLiteral("m3"));
    QVERIFY(m1 && m3);
    QCOMPARE(m1->title(), QStringLiteral("ﾌｧｲﾙ(&F)"));
    QCOMPARE(m3->title(), QStringLiteral("ﾍﾙﾌﾟ(&H)"));
    QStringList fileMenu;
    for (QAction *action : m1->actions())
        fileMenu << action->objectName();
    // The order counts, not just the presence: the two checks below rely on position 3 being the
    // people submenu and position 4 the separator m2.
    QCOMPARE(fileMenu, (QStringList{"setconts", "dbset", "restoreDetails", "people", "m2", "allQuit"}));
    QCOMPARE(m1->actions()[3]->menu()->title(), QStringLiteral("人物(&P)"));
    QVERIFY(m1->actions()[4]->isSeparator());
}

// The address boxes follow the address row: rows 0 to 7, then box 5 (〒), which stands before boxes
// 0 to 4, then rows 8 to 17. The focus chain links every child widget, focusable or not, so a
// widget created between two of these breaks the check.
void TestPalette::tabOrder()
{
    const auto rows = controlArray<QWidget>(m_palette.get(), "Option1");
    const auto parts = controlArray<QWidget>(m_palette.get(), "Check1");
    QList<QWidget *> expected;
    for (int i = 0; i <= 7; ++i)
        expected << rows[i];
    expected << parts[5];
    for (int i = 0; i <= 4; ++i)
        expected << parts[i];
    for (int i = 8; i < 18; ++i)
        expected << rows[i];
    // Compares neighbours, so it stops one short of the end: 24 widgets make 23 pairs.
    for (qsizetype i = 0; i + 1 < expected.size(); ++i)
        QCOMPARE(expected[i]->nextInFocusChain(), expected[i + 1]);
}

void TestPalette::startUpSequence()
{
    // When the details load, the window is placed and no address box is ticked yet.
    bool placedBeforeDetails = false;
    // Both flags start false, so a signal that never comes fails the test instead of passing
    // unnoticed.
    bool partsClearAtDetails = false;
    // The slot runs inside Form_Load, at the moment of the signal, and sees the state of that
    // moment. It records into flags, because a failed QVERIFY here would leave the lambda and not
    // the test.
    connect(m_palette.get(), &TALVEX::detailsStartUp, this, [&] {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        placedBeforeDetails = m_palette->frameGeometry().right() == screen.right();
        partsClearAtDetails = true;
        for (int i = 0; i < 6; ++i)
            partsClearAtDetails &= m_palette->addressPartState(i) == CheckState::Clear;
    });
    QSignalSpy detailsStartUp(m_palette.get(), &TALVEX::detailsStartUp);
    m_palette->Form_Load();
    QCOMPARE(detailsStartUp.count(), 1);
    QVERIFY(placedBeforeDetails);
    QVERIFY(partsClearAtDetails);

    QList<int> states;
    for (int i = 0; i < 6; ++i)
        states << m_palette->addressPartState(i);
    // After the load, boxes 1 and 5 are still clear and the other four are ticked. Seen together
    // with the flags above, the ticks have to be set after detailsStartUp and not before.
    QCOMPARE(states, (QList<int>{1, 0, 1, 1, 1, 0}));
    QCOMPARE(m_palette->rowCaption(7), QStringLiteral("100-0001千代田区千代田１－１サンプルビル１０１号"));
    QCOMPARE(m_palette->selectedRow(), 2);
}

void TestPalette::closeBoxAndQuitShareTheExitPath()
{
    QSignalSpy closing(m_palette.get(), &TALVEX::closing);
    m_palette->Form_Load();
    m_palette->show();
    QVERIFY(m_palette->close());  // the close box
    QCOMPARE(closing.count(), 1);
    QVERIFY(!m_palette->isVisible());

    // The same palette is shown again, so closing must hide it and not delete it. The spy keeps
    // counting, hence 2 after the second way out.
    m_palette->show();
    m_palette->findChild<QAction *>(QStringLiteral("allQuit"))->trigger();
    QCOMPARE(closing.count(), 2);
    QVERIFY(!m_palette->isVisible());
}

void TestPalette::pressAndReleaseOnARealRow()
{
    m_palette->Form_Load();
    m_palette->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_palette.get()));
    const auto rows = controlArray<QRadioButton>(m_palette.get(), "Option1");
    m_desktop->clearCalls();

    // The right button copies and starts a drag just as the left one does. The press alone has to
    // do both, as the checks come before the release.
    QTest::mousePress(rows[4], Qt::RightButton, {}, QPoint(5, 5));
    QCOMPARE(m_desktop->clipboard, QStringLiteral("女"));
    QCOMPARE(m_palette->selectedRow(), 4);
    QVERIFY(m_desktop->dragPointerSet);
    // Let go on the row it started from, the drag ends: the pointer goes back to normal and no
    // text is sent to another window.
    QTest::mouseRelease(rows[4], Qt::RightButton, {}, QPoint(5, 5));
    QVERIFY(!m_desktop->dragPointerSet);
    QCOMPARE(m_desktop->count("SetForeignWindowText"), 0);

    // Released far to the left of the palette: a drop.
    m_desktop->windows[{100, 100}] = WindowHandle(99);
    // The recorded desktop now has the pointer at (100, 100), where window 99 lies. The position
    // in the release event is relative to the row, and -400 is well outside a palette that is 181
    // pixels wide at 96 dpi.
    m_desktop->pointer = {100, 100};
    QTest::mousePress(rows[8], Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(rows[8], Qt::LeftButton, {}, QPoint(-400, 5));
    const auto sent = m_desktop->callsOf("SetForeignWindowText");
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().window, WindowHandle(99));
    QCOMPARE(sent.first().text, QStringLiteral("123-456-7890"));
}

// The palette shown, the phone row with the focus, no calls recorded yet.
QRadioButton *TestPalette::showWithFocusOnThePhoneRow()
{
    m_palette->Form_Load();
    m_palette->show();
    if (!QTest::qWaitForWindowExposed(m_palette.get()))
        return nullptr;
    auto *phone = arrayItem<QRadioButton>(m_palette.get(), "Option1", 8);
    phone->setFocus();
    // Cleared last, so that what the loading, showing and focusing recorded is not counted as the
    // work of the key under test.
    m_desktop->clearCalls();
    return phone;
}

void TestPalette::keyboardCopiesTheFocusedRow_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier);
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
    // The keypad's Enter arrives with KeypadModifier, so a check for no modifiers at all would
    // wrongly refuse it.
    QTest::newRow("Enter on the keypad") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    QTest::newRow("Ctrl+C") << int(Qt::Key_C) << int(Qt::ControlModifier);
}

void TestPalette::keyboardCopiesTheFocusedRow()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QRadioButton *phone = showWithFocusOnThePhoneRow();
    QVERIFY(phone);

    QTest::keyPress(phone, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Held down, the key repeats: still one copy.
    QTest::simulateEvent(phone, true, key, Qt::KeyboardModifiers(modifiers), QString(), true);
    // Qt's own buttons click when Space is released. Copying both then and at the press would
    // leave two operations in the list below, which allows one.
    QTest::keyRelease(phone, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(m_desktop->operations(), QStringList{QStringLiteral("SetClipboardText")});
    QCOMPARE(m_desktop->clipboard, QStringLiteral("123-456-7890"));
    QCOMPARE(m_palette->selectedRow(), 8);
    QVERIFY(!m_desktop->dragPointerSet);
    QCOMPARE(QApplication::focusWidget(), phone);
}

void TestPalette::otherKeysCopyNothing()
{
    QRadioButton *phone = showWithFocusOnThePhoneRow();
    QVERIFY(phone);
    QTest::keyClick(phone, Qt::Key_A);
    // Space copies, but not with Shift held. Tab comes last because it moves the focus off the
    // row, which also shows that such keys still do their usual work.
    QTest::keyClick(phone, Qt::Key_Space, Qt::ShiftModifier);
    QTest::keyClick(phone, Qt::Key_Tab);
    QCOMPARE(m_desktop->count("SetClipboardText"), 0);
    QVERIFY(QApplication::focusWidget() != phone);
}

void TestPalette::rowsAreOptionButtonsToScreenReaders()
{
    m_palette->Form_Load();
    m_palette->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_palette.get()));
    // Which detail each row holds.
    const QStringList details{u"フリガナ"_qs, u"ふりがな"_qs, u"氏名"_qs,     u"性別"_qs,     u"性別"_qs,
                              u"年齢"_qs,     u"性別"_qs,     u"住所"_qs,     u"電話番号"_qs, u"FAX番号"_qs,
                              u"E-mail"_qs,   u"URL"_qs,      u"その他１"_qs, u"その他２"_qs, u"その他３"_qs,
                              u"その他４"_qs, u"その他５"_qs, u"その他６"_qs};
    const auto rows = controlArray<QRadioButton>(m_palette.get(), "Option1");
    QCOMPARE(rows.size(), 18);
    for (int i = 0; i < 18; ++i) {
        QAccessibleInterface *row = QAccessible::queryAccessibleInterface(rows[i]);
        QVERIFY(row);
        QCOMPARE(row->role(), QAccessible::RadioButton);
        QCOMPARE(row->text(QAccessible::Name), m_palette->rowCaption(i));
        QCOMPARE(row->text(QAccessible::Description), details[i]);
        QVERIFY(row->state().checkable);
        // Row 2, the name, is the one selected at start-up, so it alone is reported as checked.
        QCOMPARE(bool(row->state().checked), i == 2);
    }
    QAccessibleInterface *phone = QAccessible::queryAccessibleInterface(rows[8]);
    QCOMPARE(phone->text(QAccessible::Name), QStringLiteral("123-456-7890"));

    // A screen reader's press copies the row, as a press of the mouse does.
    QAccessibleActionInterface *actions = phone->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    m_desktop->clearCalls();
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(m_desktop->operations(), QStringList{QStringLiteral("SetClipboardText")});
    QCOMPARE(m_desktop->clipboard, QStringLiteral("123-456-7890"));
    // The press also moves the selection from row 2 to row 8, and the screen reader has to learn
    // of both changes.
    QVERIFY(phone->state().checked);
    QVERIFY(!QAccessible::queryAccessibleInterface(rows[2])->state().checked);
}

void TestPalette::cutOffRowsShowTheirWholeTextInATooltip()
{
    m_palette->Form_Load();
    m_palette->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_palette.get()));
    const QString longText = u"東京都千代田区千代田１－１－１　サンプルビル１０１号"_qs;
    const QString markup = u"http://www.example.com/<b>campaign</b>?a=1&amp;b=2"_qs;
    m_palette->setRowCaption(11, longText);
    m_palette->setRowCaption(12, markup);
    const auto rows = controlArray<QRadioButton>(m_palette.get(), "Option1");

    // Asks for a row's tooltip as hovering would and returns the text a user sees, or an empty
    // string if none appears. It waits for the previous tooltip to go first, since hideText() need
    // not take effect at once and the old text could pass for the new. A timeout returns a
    // sentence that matches no expected text, because QVERIFY cannot be used in here.
    auto tooltipOver = [](QWidget *row) {
        QToolTip::hideText();
        if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }))
            return QStringLiteral("the last tooltip stays");
        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), row->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(row, &help);
        if (!QToolTip::isVisible())
            return QString();
        // What the tooltip's label shows: markup is drawn, other text is as is.
        if (!Qt::mightBeRichText(QToolTip::text()))
            return QToolTip::text();
        // Rendering the markup shows whether the caption was escaped: unescaped, "<b>campaign</b>"
        // would come out as "campaign" and "&amp;" as "&", and the comparison with the typed text
        // would fail.
        QTextDocument shown;
        shown.setHtml(QToolTip::text());
        return shown.toPlainText();
    };
    QCOMPARE(tooltipOver(rows[11]), longText);
    QCOMPARE(tooltipOver(rows[12]), markup);    // shown as typed, not as markup
    QCOMPARE(tooltipOver(rows[8]), QString());  // "123-456-7890" fits
    QCOMPARE(tooltipOver(rows[3]), QString());  // "男"
    QToolTip::hideText();
}

// A line of 10 MB in talvex.dat: its row and its address part lay out only
// what can show, so the palette's memory does not grow with the line, and
// the row still copies and reads out whole.
void TestPalette::hugeCaptionIsLaidOutOnlyAsFarAsItShows()
{
    m_palette->Form_Load();
    m_palette->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_palette.get()));
    // The two characters at the end tell a whole copy from a shortened one: every comparison with
    // huge fails if the tail is lost.
    const QString huge = QString(5'000'000, u'あ') + u"末尾"_qs;  // 10 MB in code page 932
    m_palette->setRowCaption(11, huge);
    m_palette->setAddressPartCaption(0, huge);
    // The palette hands back the stored line in full; what the button holds is a shortened copy,
    // checked below. Reading a caption from the button's text would lose the rest.
    QCOMPARE(m_palette->rowCaption(11), huge);
    QCOMPARE(m_palette->addressPartCaption(0), huge);

    // Far wider than the palette, and no more.
    const auto rows = controlArray<QRadioButton>(m_palette.get(), "Option1");
    const auto parts = controlArray<QCheckBox>(m_palette.get(), "Check1");
    for (const QAbstractButton *shown :
         {static_cast<QAbstractButton *>(rows[11]), static_cast<QAbstractButton *>(parts[0])}) {
        // The bounds work against each other. At most 1000 characters keeps the layout small,
        // while a width of ten palettes leaves no gap at the right edge. At 96 dpi a 12-point
        // full-width character takes about 16 pixels, so some 115 characters already pass 1810
        // pixels.
        QVERIFY2(shown->text().size() <= 1000, qPrintable(QString::number(shown->text().size())));
        QVERIFY(shown->text().startsWith(huge.left(200)));
        QVERIFY(shown->fontMetrics().horizontalAdvance(shown->text()) > 10 * m_palette->width());
    }
    // Painting the row once makes sure the shortened text can really be drawn.
    QVERIFY(!rows[11]->grab().isNull());

    // The tooltip of a row cut off shows the beginning, as the row does.
    QToolTip::hideText();
    QVERIFY(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), rows[11]->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(rows[11], &help);
    QVERIFY(QToolTip::isVisible());
    QVERIFY(QToolTip::text().startsWith(huge.left(200)));
    QVERIFY(QToolTip::text().size() <= 1000);
    QToolTip::hideText();

    // A screen reader hears, and a press copies, the whole line.
    QAccessibleInterface *row = QAccessible::queryAccessibleInterface(rows[11]);
    // Name and copy come from the stored line, not from the at most 1000 characters on the button.
    QCOMPARE(row->text(QAccessible::Name), huge);
    m_desktop->clearCalls();
    row->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(m_desktop->clipboard, huge);
}

// The phone row's menu, opened with Shift+F10, for the number 03-1234-5678.
QMenu *TestPalette::openPhoneMenu()
{
    QRadioButton *phone = showWithFocusOnThePhoneRow();
    if (!phone)
        return nullptr;
    // Set before the menu opens, because its items show each form already worked out from the
    // row's text.
    m_palette->setRowCaption(PaletteRow::Phone, u"03-1234-5678"_qs);
    // The key click has to return with the menu still up. A menu run with its own event loop, as
    // QMenu::exec() does, would hold the test here.
    QTest::keyClick(phone, Qt::Key_F10, Qt::ShiftModifier);
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

void TestPalette::rowMenuOpensByMouseAndKeys_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("right click") << u"mouse"_qs;
    QTest::newRow("Menu key") << u"menu"_qs;
    QTest::newRow("Shift+F10") << u"shift+f10"_qs;
}

void TestPalette::rowMenuOpensByMouseAndKeys()
{
    QFETCH(QString, how);
    QRadioButton *phone = showWithFocusOnThePhoneRow();
    QVERIFY(phone);
    m_palette->setRowCaption(PaletteRow::Phone, u"03-1234-5678"_qs);
    if (how == u"mouse") {
        QTest::mousePress(phone, Qt::RightButton, {}, QPoint(5, 5));
        // QTest sends just the mouse press, so the context menu event that follows a right click
        // on a real desktop is sent by hand. No release follows either: the drag begun by the
        // press has to be ended by the opening of the menu.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), phone->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(phone, &event);
        QVERIFY(!m_desktop->dragPointerSet);  // the menu took the press's release
    } else {
        QTest::keyClick(phone, how == u"menu" ? Qt::Key_Menu : Qt::Key_F10,
                        how == u"menu" ? Qt::NoModifier : Qt::ShiftModifier);
    }
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    QCOMPARE(menu->accessibleName(), u"電話番号の形"_qs);
    QStringList copies;
    // The menu holds other entries too, such as the submenu for the next drag and the switch for
    // choosing by field, so the copying ones are picked out by their object name.
    for (QAction *action : menu->actions())
        if (action->objectName() == u"copyForm")
            copies << action->text();
    // Only the forms that differ from the stored text, each with its result.
    QCOMPARE(copies,
             (QStringList{u"&1 全角：０３－１２３４－５６７８"_qs, u"&2 半角数字のみ：0312345678"_qs,
                          u"&3 1番目の部分：03"_qs, u"&4 2番目の部分：1234"_qs, u"&5 3番目の部分：5678"_qs}));

    // The keyboard chooses one: the form is copied, the stored text stays.
    m_desktop->clearCalls();
    // The digit after & is the item's mnemonic, so 2 picks "&2", the digits-only form:
    // 03-1234-5678 becomes 0312345678.
    QTest::keyClick(menu, Qt::Key_2);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QCOMPARE(m_desktop->operations(), QStringList{u"SetClipboardText"_qs});
    QCOMPARE(m_desktop->clipboard, u"0312345678"_qs);
    QCOMPARE(m_palette->rowCaption(PaletteRow::Phone), u"03-1234-5678"_qs);
}

void TestPalette::rowMenuArmsTheNextDragUntilEsc()
{
    QMenu *menu = openPhoneMenu();
    QVERIFY(menu);
    QMenu *arm = menu->findChild<QMenu *>(u"armMenu"_qs);
    QVERIFY(arm);
    const QList<QAction *> forms = arm->actions();
    // Five forms and nothing else while no form is armed; the entry that takes the choice back is
    // added once there is one.
    QCOMPARE(forms.size(), 5);
    QCOMPARE(forms[1]->text(), u"&2 半角数字のみ：0312345678"_qs);
    forms[1]->trigger();
    // trigger() runs the action without the menu being clicked, so the popup stays open until it
    // is closed here.
    menu->close();

    auto *phone = arrayItem<QRadioButton>(m_palette.get(), "Option1", PaletteRow::Phone);
    auto *badge = phone->findChild<QLabel *>(u"armedForm"_qs);
    QVERIFY(badge);
    QVERIFY(badge->isVisible());
    QCOMPARE(badge->text(), u"→半角数字のみ"_qs);
    // Still in sight: inside the palette's client area.
    QVERIFY(m_palette->centralWidget()->rect().contains(
        badge->mapTo(m_palette->centralWidget(), badge->rect().bottomRight())));
    // Kept and read again after Esc below, so the description has to be worked out when asked for
    // and not fixed when the interface is made.
    QAccessibleInterface *row = QAccessible::queryAccessibleInterface(phone);
    QCOMPARE(row->text(QAccessible::Description), u"電話番号、次のドラッグは半角数字のみ"_qs);

    // Reopened, the menu offers the stored text back.
    QVERIFY(openPhoneMenu());
    // Opening the menu again ran Form_Load and set the caption a second time. The armed form has
    // to outlast both, or there would be no entry to take it back.
    QMenu *again = QApplication::activePopupWidget()->findChild<QMenu *>(u"armMenu"_qs);
    QVERIFY(again);
    QCOMPARE(again->actions().last()->objectName(), u"disarm"_qs);
    QApplication::activePopupWidget()->close();

    // Esc on the palette: the next drag writes the stored text.
    m_palette->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_palette.get()));
    QTest::keyClick(m_palette.get(), Qt::Key_Escape);
    QVERIFY(!badge->isVisible());
    QCOMPARE(row->text(QAccessible::Description), u"電話番号"_qs);
    // Window 99 has no entry in the desktop's fields here, so the field does not influence the
    // form. Had Esc left the form armed, the drop would write 0312345678.
    m_desktop->windows[{100, 100}] = WindowHandle(99);
    m_desktop->pointer = {100, 100};
    QTest::mousePress(phone, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(phone, Qt::LeftButton, {}, QPoint(-400, 5));
    QCOMPARE(m_desktop->callsOf("SetForeignWindowText").last().text, u"03-1234-5678"_qs);
}

void TestPalette::rowMenuSwitchesFieldChoiceOffInTheSettingsFile()
{
    QMenu *menu = openPhoneMenu();
    QVERIFY(menu);
    QVERIFY(m_palette->choosesFormByField());  // on by default
    QAction *byField = menu->findChild<QAction *>(u"chooseByField"_qs);
    QVERIFY(byField);
    QVERIFY(byField->isCheckable());
    QVERIFY(byField->isChecked());
    // Triggering a checkable action toggles it, here from on to off.
    byField->trigger();
    QVERIFY(!m_palette->choosesFormByField());
    menu->close();

    const QString ini = QDir(m_desktop->programFolder).filePath(u"talvex.ini"_qs);
    QCOMPARE(QSettings(ini, QSettings::IniFormat).value(u"palette/chooseFormByField"_qs).toBool(), false);
    QVERIFY(!QFile::exists(QDir(m_desktop->programFolder).filePath(u"talvex.dat"_qs)));  // no details written

    // The next start reads the switch back.
    m_palette = std::make_unique<TALVEX>(*m_desktop, *m_details);
    // The same recorded desktop serves the second palette, so both use one program folder. As the
    // switch is on by default, finding it off means that the setting was read back.
    m_palette->Form_Load();
    QVERIFY(!m_palette->choosesFormByField());
}

void TestPalette::aDropInAnotherFormIsTold()
{
    m_palette->Form_Load();
    m_palette->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_palette.get()));
    m_palette->setRowCaption(PaletteRow::Phone, u"03-1234-5678"_qs);
    auto *phone = arrayItem<QRadioButton>(m_palette.get(), "Option1", PaletteRow::Phone);
    m_desktop->windows[{100, 100}] = WindowHandle(99);
    // Describes the field under the pointer, with a text in digits only. No form is armed from the
    // menu: choosing by field is on by default, and the drop alone turns 03-1234-5678 into
    // 0312345678.
    m_desktop->fields[99] = {u"電話番号"_qs, {}, u"0312345678"_qs};
    m_desktop->pointer = {100, 100};
    QTest::mousePress(phone, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(phone, Qt::LeftButton, {}, QPoint(-400, 5));
    QCOMPARE(m_desktop->callsOf("SetForeignWindowText").last().text, u"0312345678"_qs);
    const QString note = u"半角数字のみで書き込みました：0312345678"_qs;
    // Retried for a while, since the note may come up only after the release has been handled.
    QTRY_COMPARE(QToolTip::text(), note);
    // And the row's tooltip keeps saying it.
    QToolTip::hideText();
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), phone->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(phone, &help);
    // Looks for the note within the tooltip, which may say more than that.
    QVERIFY2(QToolTip::text().contains(note), qPrintable(QToolTip::text()));
}

// Creates the QApplication before the test object runs, which initTestCase() needs to ask for the
// primary screen.
QTEST_MAIN(TestPalette)
#include "test_palette.moc"
