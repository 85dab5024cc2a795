#include "details/talve2.h"

#include "palette/paletteview.h"
#include "desktop/centreonscreen.h"
#include "core/desktopservices.h"
#include "details/detailsfields.h"
#include "details/detailsfile.h"
#include "desktop/fonts.h"
#include "desktop/formsetup.h"
#include "desktop/storableedit.h"
#include "details/talve2layout.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <limits>

namespace {

using Talve2Layout::Rect;

}  // namespace

TALVE2::TALVE2(DesktopServices &desktop, PersonalDetails &details, PaletteView &palette, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      m_desktop(desktop), m_details(details), m_palette(palette), m_twips(desktop.TwipsPerPixel())
{
    setObjectName(QStringLiteral("TALVE2"));
    setWindowTitle(QStringLiteral("内容変更"));
    setWindowIcon(CompiledInIcon(QStringLiteral(":/talvex/card.png")));
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(m_twips.size(Talve2Layout::ClientWidth, Talve2Layout::ClientHeight));
    SetBackground(*this, Talve2Layout::background());

    buildControls();
    setTabOrder();
    m_set->setFocus();  // the first in the tab order takes the focus at the first opening
    Form_Load();
}

TALVE2::~TALVE2() = default;

void TALVE2::buildControls()
{
    using namespace Talve2Layout;
    const QColor windowColour = QGuiApplication::palette().color(QPalette::Base);
    for (int i = 0; i < PersonalDetails::FieldCount; ++i) {
        const FieldDesign &design = fields[i];
        auto *label = new QLabel(FieldLabel(i), this);
        label->setObjectName(QStringLiteral("Label1"));
        label->setProperty("index", i);
        label->setFont(Fonts::font(Fonts::gothic(), LabelPointSize));
        label->setGeometry(m_twips.rect(design.labelLeft, design.labelTop, LabelWidth, LabelHeight));
        SetBackground(*label, design.whiteLabel ? QColor(Qt::white) : windowColour);

        // A QLineEdit takes input-method text (WA_InputMethodEnabled) as it is.
        auto *text = new QLineEdit(QStringLiteral("Text1"), this);
        text->setObjectName(QStringLiteral("Text1"));
        text->setProperty("index", i);
        text->setFont(Fonts::font(Fonts::gothic(), FieldPointSize));
        text->setGeometry(m_twips.rect(design.fieldLeft, design.fieldTop, FieldWidth, FieldHeight));
        // A field holds whatever the file does: no cut at QLineEdit's 32767.
        text->setMaxLength(std::numeric_limits<int>::max());
        connect(text, &QLineEdit::textChanged, this, [this, i] { Text1_Change(i); });
        label->setBuddy(text);  // the field's name for screen readers
        m_text1[i] = text;
    }

    auto *headingLabel = new QLabel(QStringLiteral("ホットスポット"), this);
    headingLabel->setObjectName(QStringLiteral("Label2"));
    headingLabel->setFont(Fonts::font(Fonts::gothic(), HotCornerPointSize));
    headingLabel->setGeometry(m_twips.rect(heading));
    SetBackground(*headingLabel, hotCornerBackground());

    using Slot = void (TALVE2::*)();
    constexpr std::array<Slot, HotCorners::Count> clicks{&TALVE2::Check1_Click, &TALVE2::Check2_Click,
                                                         &TALVE2::Check3_Click, &TALVE2::Check4_Click};
    for (int i = 0; i < HotCorners::Count; ++i) {
        const CornerDesign &design = corners[i];
        auto *box = new QCheckBox(QString::fromUtf16(design.caption), this);
        box->setObjectName(QStringLiteral("Check%1").arg(i + 1));
        box->setFont(Fonts::font(Fonts::gothic(), HotCornerPointSize));
        box->setGeometry(m_twips.rect(design.rect));
        if (design.captionLeft)
            box->setLayoutDirection(Qt::RightToLeft);
        SetBackground(*box, hotCornerBackground());
        connect(box, &QCheckBox::stateChanged, this, clicks[i]);
        m_corners[i] = box;
    }

    // The palette's icon, stretched to fit.
    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setGeometry(m_twips.rect(image1));
    picture->setPixmap(QPixmap::fromImage(CompiledInImage(QStringLiteral(":/talvex/talvex.png"))));
    picture->setScaledContents(true);

    auto makeButton = [this](const char *name, const QString &caption, const Rect &rect, Slot slot) {
        auto *button = new QPushButton(caption, this);
        button->setObjectName(QString::fromLatin1(name));
        button->setFont(Fonts::font(Fonts::gothic(), ButtonPointSize));
        button->setGeometry(m_twips.rect(rect));
        connect(button, &QPushButton::clicked, this, slot);
        return button;
    };
    m_set = makeButton("Command1", QStringLiteral("設定"), command1, &TALVE2::Command1_Click);
    m_cancel = makeButton("Command2", QStringLiteral("中止"), command2, &TALVE2::Command2_Click);
    m_set->setDefault(true);  // Enter presses Set
}

void TALVE2::setTabOrder()
{
    QList<QWidget *> order{m_set, m_cancel};
    for (QCheckBox *box : m_corners)
        order << box;
    for (QLineEdit *text : m_text1)
        order << text;
    SetTabChain(order);
}

void TALVE2::Form_Load()
{
    // Only here: later openings find the dialog where the user left it.
    CentreOnScreen(this, m_desktop);
}

void TALVE2::OpenDetailsDialog()
{
    TakeFieldsFromPalette(m_details, m_palette);
    m_opened = m_details;
    showDetails();
    show();
    activateWindow();
}

void TALVE2::showDetails()
{
    for (int i = 0; i < PersonalDetails::FieldCount; ++i)
        m_text1[i]->setText(m_details.fields[i]);
    const auto flags = m_details.hotCorners.valuesInOrder();
    for (int i = 0; i < HotCorners::Count; ++i)
        m_corners[i]->setCheckState(CheckState::toQt(flags[i]));
}

void TALVE2::reject() {}

void TALVE2::Text1_Change(int index)
{
    m_details.fields[index] = m_text1[index]->text();
}

void TALVE2::takeCornerState(QCheckBox *box, int &flag)
{
    // A greyed state comes only from the file; once clicked the box is
    // two-state again.
    if (box->checkState() != Qt::PartiallyChecked)
        box->setTristate(false);
    flag = CheckState::fromQt(box->checkState());
}

void TALVE2::Check1_Click()
{
    takeCornerState(m_corners[0], m_details.hotCorners.topLeft);
}

void TALVE2::Check2_Click()
{
    takeCornerState(m_corners[1], m_details.hotCorners.bottomLeft);
}

void TALVE2::Check3_Click()
{
    takeCornerState(m_corners[2], m_details.hotCorners.topRight);
}

void TALVE2::Check4_Click()
{
    takeCornerState(m_corners[3], m_details.hotCorners.bottomRight);
}

void TALVE2::Command1_Click()
{
    // JIS forms typed through an input method become the code page 932 form
    // of the same character, in the field and so in the details.
    for (QLineEdit *text : m_text1)
        TakeCodePage932Forms(text);
    if (const Unstorable unstorable = FindUnstorable(m_details)) {
        m_desktop.ShowMessage(UnstorableMessage(m_details, unstorable), MessageStyle::Ok | MessageStyle::Exclamation);
        SelectCharacter(m_text1[unstorable.field], unstorable.character);
        return;
    }
    // A failed save has been reported; the dialog stays open with what was
    // typed, which the next opening would otherwise replace with the
    // palette's captions. Set again, or the save at exit, tries once more.
    if (!TransferDetails(DetailsFile::Save, m_details, m_palette, m_desktop))
        return;
    hide();
    Q_EMIT detailsSet();
}

void TALVE2::Command2_Click()
{
    // What was typed since the opening is discarded, so it never reaches
    // the file at exit. The hot corners ticked meanwhile worked at once and
    // stay as ticked.
    const HotCorners ticked = m_details.hotCorners;
    m_details = m_opened;
    m_details.hotCorners = ticked;
    showDetails();
    hide();
}
