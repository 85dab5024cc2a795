/*
 * Builds the entry editor, moves an entry between its boxes and a log line, and hands the finished
 * line to its owner by signal. NewEntry or EditEntry fills the boxes and sets the target; Set then
 * checks the characters, fills what was left empty, emits entrySet and closes. Cancel and Escape
 * close without emitting it. Both ways out go through closeAndDestroy, because closeEvent turns
 * down a close that did not come from there.
 */
#include "entrylog/setcont.h"

#include "desktop/centreonscreen.h"
#include "core/desktopservices.h"
#include "desktop/fonts.h"
#include "desktop/formsetup.h"
#include "entrylog/setcontlayout.h"
#include "desktop/storableedit.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <limits>

Setcont::Setcont(DesktopServices &desktop, QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_desktop(desktop),
      m_twips(desktop.TwipsPerPixel())
{
    SetUpModelessForm(*this, QStringLiteral("Setcont"), QStringLiteral("応募データ設定"),
                      Fonts::font(Fonts::proportionalGothic(), EditorLayout::FormPointSize),
                      EditorLayout::background());

    buildControls();
    setTabOrder();
    resize(m_twips.size(EditorLayout::ClientWidth, EditorLayout::ClientHeight));
}

Setcont::~Setcont() = default;

void Setcont::buildControls()
{
    using namespace EditorLayout;
    const QFont large = Fonts::font(Fonts::gothic(), PointSize);

    // The labels are made before the boxes they name, so they are kept here until setBuddy can
    // join each pair.
    std::array<QLabel *, labels.size()> captions{};
    for (std::size_t i = 0; i < labels.size(); ++i) {
        auto *label = new QLabel(QString::fromUtf16(labels[i].text), this);
        label->setFont(large);
        label->setGeometry(m_twips.rect(labels[i].box));
        captions[i] = label;
    }

    m_entryDate = new QLineEdit(this);
    m_entryDate->setObjectName(QStringLiteral("Text1"));
    m_entryDate->setGeometry(m_twips.rect(Text1));
    m_drawDate = new QLineEdit(this);
    m_drawDate->setObjectName(QStringLiteral("Text2"));
    m_drawDate->setGeometry(m_twips.rect(Text2));
    // The dates are free text: a line from the file opens whole, however
    // long, rather than cut at QLineEdit's 32767.
    for (QLineEdit *date : {m_entryDate, m_drawDate})
        date->setMaxLength(std::numeric_limits<int>::max());
    m_content = new QPlainTextEdit(this);
    m_content->setObjectName(QStringLiteral("Text3"));
    m_content->setTabChangesFocus(true);  // the Tab key moves on, as in the other boxes
    m_content->setGeometry(m_twips.rect(Text3));
    // Each box is named by its label, for screen readers.
    captions[0]->setBuddy(m_entryDate);
    captions[1]->setBuddy(m_drawDate);
    captions[2]->setBuddy(m_content);

    m_optionGroup = new QButtonGroup(this);
    m_optionGroup->setExclusive(true);
    for (int i = 0; i < int(options.size()); ++i) {
        auto *option = new QRadioButton(QString::fromUtf16(options[i].text), this);
        option->setObjectName(QStringLiteral("Option1"));
        option->setProperty("index", i);
        option->setFont(large);
        option->setGeometry(m_twips.rect(options[i].box));
        // The button's id is its place in options, so checkedId() gives 0 for won, 1 for lost and
        // 2 for not yet drawn, and selectOption can use the same number as an index into
        // m_options.
        m_optionGroup->addButton(option, i);
        m_options[i] = option;
    }

    m_cancel = new QPushButton(QString::fromUtf16(Command1.text), this);
    m_cancel->setObjectName(QStringLiteral("Command1"));
    m_cancel->setGeometry(m_twips.rect(Command1.box));
    m_set = new QPushButton(QString::fromUtf16(Command2.text), this);
    m_set->setObjectName(QStringLiteral("Command2"));
    m_set->setGeometry(m_twips.rect(Command2.box));
    // Enter in a date box presses Set; in the content box it starts a new line instead.
    m_set->setDefault(true);
    connect(m_cancel, &QPushButton::clicked, this, &Setcont::Command1_Click);
    connect(m_set, &QPushButton::clicked, this, &Setcont::Command2_Click);
}

void Setcont::setTabOrder()
{
    const QList<QWidget *> order{m_entryDate,  m_drawDate,   m_content, m_options[0],
                                 m_options[1], m_options[2], m_cancel,  m_set};
    SetTabChain(order);
}

void Setcont::Form_Load()
{
    CentreOnScreen(this, m_desktop);
}

EntryEditor::Boxes Setcont::boxes() const
{
    // With no option selected checkedId() is -1, and that goes into the result as it is.
    return {m_entryDate->text(), m_drawDate->text(), m_content->toPlainText(), m_optionGroup->checkedId()};
}

void Setcont::setBoxes(const EntryEditor::Boxes &boxes)
{
    m_entryDate->setText(boxes.entryDate);
    m_drawDate->setText(boxes.drawDate);
    m_content->setPlainText(boxes.content);
    selectOption(boxes.option);
}

// Selects option, or none at all for NoOption, which an exclusive group
// allows only while it is not exclusive.
void Setcont::selectOption(int option)
{
    m_optionGroup->setExclusive(false);
    for (QRadioButton *button : m_options)
        button->setChecked(false);
    m_optionGroup->setExclusive(true);
    // A number outside 0 to 2 selects nothing: the buttons were cleared above and stay so.
    if (option >= 0 && option < int(m_options.size()))
        m_options[option]->setChecked(true);
}

void Setcont::showWithFocusInContent()
{
    // The editor is modeless and may already be open behind another window, where show() alone
    // changes nothing; raise() and activateWindow() bring it forward. The focus is set last, in
    // the window that has just been activated.
    show();
    raise();
    activateWindow();
    m_content->setFocus();
}

void Setcont::NewEntry()
{
    // An invalid target marks the entry as new: EditIndex() gives -1, and Set emits an index that
    // follows no line. The draw date and content boxes are not touched here, so they are empty
    // just in an editor that has not been filled before.
    m_target = QPersistentModelIndex();
    m_entryDate->setText(EntryEditor::ProposedDate(m_desktop.Today()));
    selectOption(EntryEditor::PendingOption);
    showWithFocusInContent();
}

void Setcont::EditEntry(const QString &line, const QPersistentModelIndex &target)
{
    const EntryRecord record = SplitRecord(line);
    m_entryDate->setText(record.entryDate);
    m_drawDate->setText(record.drawDate);
    selectOption(EntryEditor::OptionOf(record.result));
    m_content->setPlainText(record.content);
    // Persistent, so it moves with its line while the editor is open: if it is row 3 and a line is
    // inserted above, EditIndex() gives 4. If the line is removed, it becomes invalid and the
    // entry counts as new.
    m_target = target;
    showWithFocusInContent();
}

// Set takes JIS forms as their code page 932 form; a character code page
// 932 has no form for would be lost in the file: Set says so, marks it, and
// the editor stays open.
bool Setcont::refuseUnstorable()
{
    const struct {
        const char16_t *caption;
        QWidget *box;
    } boxes[] = {{u"応募日", m_entryDate}, {u"抽選日", m_drawDate}, {u"内容", m_content}};
    QStringList texts;
    // All three boxes are converted before the first is checked, so texts holds what the boxes
    // contain after conversion, in the same order as boxes; the loop below relies on that shared
    // index.
    for (const auto &box : boxes)
        texts << TakeCodePage932Forms(box.box);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const UnstorableCharacter unstorable = FirstUnstorable(texts[i]);
        if (!unstorable)
            continue;
        // Stops at the first box with such a character, so the user gets one message at a time.
        // The selection is made after the message, leaving the character marked in its box when
        // the user returns to it.
        m_desktop.ShowMessage(UnstorableCharacterMessage(QString::fromUtf16(boxes[i].caption), texts[i], unstorable),
                              MessageStyle::Exclamation);
        SelectCharacter(boxes[i].box, unstorable);
        return true;
    }
    return false;
}

void Setcont::Command2_Click()
{
    if (refuseUnstorable())
        return;
    // Read after refuseUnstorable(), which may have rewritten the boxes with the code page 932
    // forms; read earlier, the line would carry the old characters.
    const EntryEditor::Boxes typed = boxes();
    const EntryEditor::Boxes filled = EntryEditor::FillEmpty(typed);
    // The fills are written into the boxes; the others are left as typed.
    if (filled.entryDate != typed.entryDate)
        m_entryDate->setText(filled.entryDate);
    if (filled.drawDate != typed.drawDate)
        m_drawDate->setText(filled.drawDate);
    if (filled.content != typed.content)
        m_content->setPlainText(filled.content);
    const QString line = EntryEditor::LineOf(filled);
    // Emitted before closing, while the editor and its target still exist. The receiver gets the
    // persistent index rather than a row number, so it can tell a line that has moved from one
    // that is gone.
    Q_EMIT entrySet(line, m_target);
    closeAndDestroy();
}

void Setcont::Command1_Click()
{
    closeAndDestroy();
}

void Setcont::closeAndDestroy()
{
    // Must come before close(): closeEvent runs inside that call and ignores the event while the
    // flag is false.
    m_closing = true;
    close();
}

void Setcont::closeEvent(QCloseEvent *event)
{
    if (!m_closing) {
        event->ignore();
        return;
    }
    event->accept();
    // Sent once the close is accepted, so a refused close is never announced.
    Q_EMIT closed();
}
