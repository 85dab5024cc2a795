/*
 * Builds the palette window and joins its parts: rows and address boxes report user input to the
 * handlers below, which pass it to RowDrag, to ComposeAddressLine or on as signals. RowDrag works
 * back on the window through its PaletteView methods. The constructor builds widgets and menus and
 * starts the pointer timer; Form_Load must run afterwards to place the window, set the default
 * choices and read the settings. Until it ends, m_loaded holds back the placement that moves and
 * resizes would trigger. Positions come from PaletteLayout in twips, and m_twips turns them into
 * pixels.
 */
#include "app/talvex.h"

#include "app/addressbox.h"
#include "app/addressline.h"
#include "desktop/formsetup.h"
#include "core/desktopservices.h"
#include "core/personaldetails.h"
#include "desktop/fonts.h"
#include "app/hotcorner.h"
#include "palette/palettelayout.h"
#include "app/rowbutton.h"
#include "app/rowmenu.h"
#include "core/datafolder.h"
#include "core/settingsfile.h"

#include <QActionGroup>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>
#include <QShortcut>

namespace {

// talvex.ini: whether drops take the form the field asks for.
const QString ChooseFormByFieldKey = QStringLiteral("palette/chooseFormByField");

// The line is a filled widget rather than a drawn frame: its background takes the text colour, and
// rect gives its thickness.
QFrame *makeLine(QWidget *parent, const QString &name, const QRect &rect)
{
    auto *line = new QFrame(parent);
    line->setObjectName(name);
    line->setFrameShape(QFrame::NoFrame);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::WindowText));
    line->setPalette(palette);
    line->setGeometry(rect);
    return line;
}

}  // namespace

TALVEX::TALVEX(DesktopServices &desktop, const PersonalDetails &details, QWidget *parent)
    : QMainWindow(parent,
                  Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                      | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_desktop(desktop), m_details(details), m_twips(desktop.TwipsPerPixel()), m_rowDrag(desktop, *this),
      m_dragIcon(CompiledInImage(QStringLiteral(":/talvex/dragpointer.png")))
{
    setObjectName(QStringLiteral("TALVEX"));
    setWindowTitle(QStringLiteral("Talvex"));
    setWindowIcon(PaletteIcon());
    setFont(Fonts::font(Fonts::gothic(), 13.5));

    // The client area fills itself with this colour; the frame around it does not.
    SetBackground(*this, PaletteLayout::background(), QPalette::Window, false);

    buildClientArea();
    buildMenus();
    setTabOrder();
    // The window then follows its content's size hint, and the user cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);  // fixed single border

    // Enabled by showArmedForm while a row is armed; otherwise Esc stays free for the focused
    // widget.
    m_disarm = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    m_disarm->setEnabled(false);
    connect(m_disarm, &QShortcut::activated, this, [this] { m_rowDrag.Disarm(); });

    m_desktop.StartPointerTimer(PaletteLayout::TimerIntervalMs, [this] { return Timer1_Timer(); });
}

TALVEX::~TALVEX() = default;

void TALVEX::buildClientArea()
{
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(m_twips.size(PaletteLayout::ClientWidth, PaletteLayout::ClientHeight));
    client->setAutoFillBackground(true);
    setCentralWidget(client);

    m_rowGroup = new QButtonGroup(this);
    // Selecting one row clears the others; the rows have their own auto-exclusivity off. The ids
    // given below are the row indexes, which selectedRow returns.
    m_rowGroup->setExclusive(true);
    for (int i = 0; i < PaletteRow::Count; ++i) {
        const auto &design = PaletteLayout::rows[i];
        auto *row = new RowButton(i, client);
        row->setCaption(QString::fromUtf16(design.caption));
        row->setFont(Fonts::font(Fonts::gothic(), design.pointSize));
        row->setGeometry(m_twips.rect(design.left, design.top, design.width, PaletteLayout::RowHeight));
        row->setAccessibleDescription(QString::fromUtf16(PaletteLayout::rowDetails[i]));
        m_rowGroup->addButton(row, i);
        connect(row, &RowButton::mouseDown, this, &TALVEX::Option1_MouseDown);
        connect(row, &RowButton::mouseUp, this, &TALVEX::Option1_MouseUp);
        connect(row, &RowButton::copyRequested, this, &TALVEX::Option1_KeyCopy);
        connect(row, &RowButton::menuRequested, this, &TALVEX::Option1_Menu);
        m_rows[i] = row;
    }
    for (int i : {PaletteRow::Katakana, PaletteRow::Hiragana}) {
        QPalette grey = m_rows[i]->palette();
        grey.setColor(QPalette::Window, QColor(192, 192, 192));
        if (i == PaletteRow::Hiragana)
            grey.setColor(QPalette::WindowText, Qt::black);
        m_rows[i]->setPalette(grey);
        // A button's background role is Button by default, so the grey set for Window shows only
        // with this role and with filling turned on.
        m_rows[i]->setBackgroundRole(QPalette::Window);
        m_rows[i]->setAutoFillBackground(true);
    }

    for (int i = 0; i < AddressPart::Count; ++i) {
        const auto &design = PaletteLayout::addressParts[i];
        auto *part = new AddressBox(i, client);
        part->setCaption(QString::fromUtf16(design.caption));
        part->setFont(
            Fonts::font(design.proportional ? Fonts::proportionalGothic() : Fonts::gothic(), design.pointSize));
        part->setGeometry(m_twips.rect(design.left, design.top, design.width, design.height));
        // stateChanged also fires for changes made in code, so setAddressPartState recomposes the
        // address row just as a click does; setting a box to the state it already has does
        // nothing.
        connect(part, &QCheckBox::stateChanged, this, [this, i] { Check1_Click(i); });
        m_parts[i] = part;
    }

    using PaletteLayout::line1;
    using PaletteLayout::line2;
    // Both end points belong to the line, hence the extra pixel: 1500 twips at 15 to the pixel are
    // 100 steps and 101 pixels.
    makeLine(client, QStringLiteral("Line1"),
             QRect(m_twips.point(line1.x1, line1.y1), QSize(1, m_twips.y(line1.y2 - line1.y1) + 1)));
    makeLine(client, QStringLiteral("Line2"),
             QRect(m_twips.point(line2.x1, line2.y1), QSize(m_twips.x(line2.x2 - line2.x1) + 1, 1)));

    // Below the client area's bottom edge, so never seen: it only holds the
    // drag pointer's image.
    const auto &pic = PaletteLayout::picture1;
    m_picture1 = new QLabel(client);
    m_picture1->setObjectName(QStringLiteral("Picture1"));
    m_picture1->setGeometry(m_twips.rect(pic));
    m_picture1->setPixmap(QPixmap::fromImage(m_dragIcon));
}

void TALVEX::buildMenus()
{
    auto addItem = [this](QMenu *menu, const char *name, const QString &text, void (TALVEX::*slot)()) {
        QAction *action = menu->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, slot);
        return action;
    };

    QMenu *m1 = menuBar()->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
    m1->setObjectName(QStringLiteral("m1"));
    addItem(m1, "setconts", QStringLiteral("内容変更..."), &TALVEX::setconts_Click);
    addItem(m1, "dbset", QStringLiteral("データベース..."), &TALVEX::dbset_Click);
    QAction *restore = m1->addAction(QStringLiteral("個人情報をバックアップから戻す(&R)…"));
    restore->setObjectName(QStringLiteral("restoreDetails"));
    connect(restore, &QAction::triggered, this, &TALVEX::restoreDetailsRequested);
    // Stays empty until showPeople fills it.
    m_people = m1->addMenu(QStringLiteral("人物(&P)"));
    m_people->setObjectName(QStringLiteral("people"));
    m_people->menuAction()->setObjectName(QStringLiteral("people"));
    m_people->setAccessibleName(QStringLiteral("人物"));
    m_personGroup = new QActionGroup(this);
    m1->addSeparator()->setObjectName(QStringLiteral("m2"));
    addItem(m1, "allQuit", QStringLiteral("終了(&Q)"), &TALVEX::allQuit_Click);

    QMenu *m3 = menuBar()->addMenu(QStringLiteral("ﾍﾙﾌﾟ(&H)"));
    m3->setObjectName(QStringLiteral("m3"));
    addItem(m3, "help", QStringLiteral("ヘルプ(&H)"), &TALVEX::help_Click);
    addItem(m3, "Ver", QStringLiteral("バージョン情報"), &TALVEX::Ver_Click);
}

// Rebuilds the person menu from scratch, so a change of the list or of the choice needs a new
// call. Positions in names serve as the ids that personChosen reports.
void TALVEX::showPeople(const QStringList &names, int current)
{
    // Deletes the actions the menu owns, among them the former rename and remove items, whose
    // members are set again below.
    m_people->clear();
    for (QAction *action : m_personGroup->actions())
        m_personGroup->removeAction(action);
    for (int i = 0; i < names.size(); ++i) {
        QAction *person = m_people->addAction(names[i]);
        person->setObjectName(QStringLiteral("person%1").arg(i));
        person->setCheckable(true);
        // setChecked does not fire triggered, so rebuilding the menu never reports a choice.
        person->setChecked(i == current);
        m_personGroup->addAction(person);
        connect(person, &QAction::triggered, this, [this, i] { Q_EMIT personChosen(i); });
    }
    m_people->addSeparator();
    QAction *add = m_people->addAction(QStringLiteral("人物を追加(&A)…"));
    add->setObjectName(QStringLiteral("addPerson"));
    connect(add, &QAction::triggered, this, &TALVEX::addPersonRequested);
    // value gives an empty name for an index out of range, where operator[] would fail.
    const QString name = names.value(current);
    m_renamePerson = m_people->addAction(QStringLiteral("「%1」の名前を変更(&N)…").arg(name));
    m_renamePerson->setObjectName(QStringLiteral("renamePerson"));
    connect(m_renamePerson, &QAction::triggered, this, &TALVEX::renamePersonRequested);
    m_removePerson = m_people->addAction(QStringLiteral("「%1」を削除(&D)…").arg(name));
    m_removePerson->setObjectName(QStringLiteral("removePerson"));
    m_removePerson->setEnabled(current > 0);  // the first person's files are the data folder's own
    connect(m_removePerson, &QAction::triggered, this, &TALVEX::removePersonRequested);
    setWindowTitle(names.size() > 1 ? QStringLiteral("Talvex - %1").arg(name) : QStringLiteral("Talvex"));
}

// The address boxes come between the address row and the phone row. The loops rely on the
// enumerators' order: a row numbered between Address and Phone would be left out of the chain.
void TALVEX::setTabOrder()
{
    QList<QWidget *> order;
    for (int i = PaletteRow::Katakana; i <= PaletteRow::Address; ++i)
        order << m_rows[i];
    order << m_parts[AddressPart::PostalMark];
    for (int i = AddressPart::PostalCode; i <= AddressPart::Line2; ++i)
        order << m_parts[i];
    for (int i = PaletteRow::Phone; i < PaletteRow::Count; ++i)
        order << m_rows[i];
    SetTabChain(order);
}

// Runs after construction and before the first show. m_loaded is set last, so moves and resizes
// during the steps before it do not place the window again.
void TALVEX::Form_Load()
{
    layout()->activate();  // the fixed size, which placement needs, before the first show
    placeAtRightEdge();
    // A directly connected receiver runs to its end here, so captions it sets are in place before
    // the boxes below compose the address row.
    Q_EMIT detailsStartUp();

    // Every change fires the box's click handling, which rebuilds the address row.
    // Postal code, city and both address lines; no prefecture, no 〒 mark.
    using namespace CheckState;
    static constexpr std::array<int, AddressPart::Count> defaults{Ticked, Clear, Ticked, Ticked, Ticked, Clear};
    for (int i = 0; i < AddressPart::Count; ++i)
        setAddressPartState(i, defaults[i]);

    selectRow(PaletteRow::Name);
    loadSettings();
    m_loaded = true;
}

void TALVEX::placeAtRightEdge()
{
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->geometry();
    const int outerWidth = frameGeometry().width();
    // A screen 1920 pixels wide that starts at x = 1920, with a window 300 wide, gives x = 1920 +
    // 1920 - 300 = 3540.
    move(available.x() + available.width() - outerWidth, available.y() + m_twips.y(PaletteLayout::WindowTop));
    // Remembers the frame this placement reckoned with, for placeAgainIfFrameChanged to compare.
    m_placedFrame = frameMargins();
}

// The frame's thickness on each side, as the distance between the outer and the inner rectangle.
// All four are 0 while the window has no frame yet.
QMargins TALVEX::frameMargins() const
{
    const QRect inner = geometry();
    const QRect outer = frameGeometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

void TALVEX::placeAgainIfFrameChanged()
{
    // The window manager tells the frame's size only after the window is
    // shown; placement by the outer width waits for it.
    if (!m_loaded)
        return;
    // A move by the user leaves the margins alone, so the palette stays where it was dragged; only
    // a changed frame brings it back to the edge.
    if (frameMargins() != m_placedFrame)
        placeAtRightEdge();
}

void TALVEX::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    placeAgainIfFrameChanged();
}

void TALVEX::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    placeAgainIfFrameChanged();
}

void TALVEX::closeEvent(QCloseEvent *event)
{
    // Only a failed save, whose message lets the user go back, keeps it open.
    m_closeRefused = false;
    // The flag is read straight after this, so a receiver must refuse before its slot returns; a
    // queued connection would be too late.
    Q_EMIT closing();
    event->setAccepted(!m_closeRefused);
}

void TALVEX::focusInEvent(QFocusEvent *event)
{
    QMainWindow::focusInEvent(event);
    AdvanceSelection(*this);
}

// --- PaletteView -----------------------------------------------------------

QString TALVEX::rowCaption(int row) const
{
    return m_rows.at(row)->caption();
}

void TALVEX::setRowCaption(int row, const QString &caption)
{
    m_rows.at(row)->setCaption(caption);
}

int TALVEX::selectedRow() const
{
    // -1 when no row is checked.
    return m_rowGroup->checkedId();
}

void TALVEX::selectRow(int row)
{
    // The exclusive group unchecks the former row.
    m_rows.at(row)->setChecked(true);
}

QString TALVEX::addressPartCaption(int part) const
{
    return m_parts.at(part)->caption();
}

void TALVEX::setAddressPartCaption(int part, const QString &caption)
{
    m_parts.at(part)->setCaption(caption);
}

int TALVEX::addressPartState(int part) const
{
    return CheckState::fromQt(m_parts.at(part)->checkState());
}

void TALVEX::setAddressPartState(int part, int state)
{
    m_parts.at(part)->setCheckState(CheckState::toQt(state));
}

QSizeF TALVEX::outerSizeTwips() const
{
    const QSize outer = frameGeometry().size();
    return {m_twips.twipsX(outer.width()), m_twips.twipsY(outer.height())};
}

QImage TALVEX::dragIcon() const
{
    return m_dragIcon;
}

void TALVEX::dragRowText(int row, const QString &text)
{
    m_rows.at(row)->dragText(m_dragIcon, text);
}

void TALVEX::showArmedForm(int row, const QString &formName)
{
    RowButton *button = m_rows.at(row);
    button->showArmedForm(formName);
    const QString detail = QString::fromUtf16(PaletteLayout::rowDetails[row]);
    button->setAccessibleDescription(formName.isEmpty() ? detail
                                                        : QStringLiteral("%1、次のドラッグは%2").arg(detail, formName));
    // Asks RowDrag rather than formName: when arming moves from row 2 to row 5, row 2 is cleared
    // first with armedRow still 2, so Esc stays on. Disarm sets -1 before it calls, which turns
    // Esc off.
    m_disarm->setEnabled(m_rowDrag.armedRow() >= 0);
}

void TALVEX::showDropNote(int row, const QString &note)
{
    m_rows.at(row)->showDropNote(note);
}

// --- Event handlers ----------------------------------------------------------

void TALVEX::Option1_MouseDown(int index)
{
    m_rowDrag.RowPressed(index);
}

void TALVEX::Option1_MouseUp(int index, QPointF localPos)
{
    // RowDrag reckons in twips, the unit of PaletteLayout: 10 pixels at 15 twips each are 150.
    // Positions outside the row, negative ones included, arrive unclipped.
    m_rowDrag.RowReleased(index, float(m_twips.twipsX(localPos.x())), float(m_twips.twipsY(localPos.y())));
}

void TALVEX::Option1_KeyCopy(int index)
{
    m_rowDrag.RowCopied(index);
}

void TALVEX::Option1_Menu(int index, QPoint globalPos)
{
    // A right press started a drag that the menu now takes the release of.
    m_desktop.RestorePointer();
    // The functions capture index by value, because popup returns at once and the choice comes
    // after this method has ended.
    RowMenu::Actions actions{
        .copy = [this, index](const TextForm &form) { m_rowDrag.CopyForm(index, form); },
        .arm = [this, index](const TextForm &form) { m_rowDrag.ArmNextDrag(index, form); },
        .disarm = [this] { m_rowDrag.Disarm(); },
        .chooseByField = [this](bool on) { setChoosesFormByField(on); },
    };
    auto *menu = new RowMenu(rowCaption(index), QString::fromUtf16(PaletteLayout::rowDetails[index]),
                             m_rowDrag.armedRow() == index, m_rowDrag.choosesByField(), std::move(actions), this);
    // Nobody keeps the menu, so it deletes itself on closing; without this each opening would
    // leave one more child behind.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
}

void TALVEX::loadSettings()
{
    // True while the file has no such key. The value goes straight to RowDrag rather than through
    // setChoosesFormByField, which would write the file at every start.
    m_rowDrag.setChoosesByField(SettingsFile(DataFolder(m_desktop)).value(ChooseFormByFieldKey, true).toBool());
}

void TALVEX::setChoosesFormByField(bool on)
{
    // Takes effect before the file is written, so after a failed write the choice still holds for
    // this run.
    m_rowDrag.setChoosesByField(on);
    SettingsFile settings(DataFolder(m_desktop));
    if (!settings.setValue(ChooseFormByFieldKey, on))
        m_desktop.ShowMessage(settings.writeFailedMessage(), MessageStyle::Ok | MessageStyle::Exclamation);
}

void TALVEX::Check1_Click(int)
{
    ComposeAddressLine(*this);
}

bool TALVEX::Timer1_Timer()
{
    const ScreenPoint pointer = m_desktop.GetPointerPosition();
    const QSizeF screen = m_desktop.ScreenSizeTwips();
    const QPointF twipsPerPixel = m_desktop.TwipsPerPixel();
    if (HotCornerHit(pointer, screen, twipsPerPixel, m_details.hotCorners))
        m_desktop.RaiseWithoutActivating(this);
    // Every corner, ticked or not: the pointer on one keeps the timer going.
    using CheckState::Ticked;
    return HotCornerHit(pointer, screen, twipsPerPixel, HotCorners{Ticked, Ticked, Ticked, Ticked});
}

void TALVEX::setconts_Click()
{
    Q_EMIT detailsDialogRequested();
}

void TALVEX::dbset_Click()
{
    Q_EMIT entryLogRequested();
}

void TALVEX::allQuit_Click()
{
    // Goes through closeEvent, so a failed save can keep the window open here as well.
    close();
}

void TALVEX::help_Click()
{
    Q_EMIT helpRequested();
}

void TALVEX::Ver_Click()
{
    Q_EMIT versionRequested();
}
