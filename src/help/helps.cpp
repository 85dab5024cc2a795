#include "help/helps.h"

#include "desktop/centreonscreen.h"
#include "core/desktopservices.h"
#include "desktop/fonts.h"
#include "desktop/formsetup.h"
#include "desktop/windowaccessible.h"
#include "help/helplayout.h"
#include "core/helptext.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QPushButton>

helps::helps(DesktopServices &desktop, QWidget *parent)
    // No control box and no minimize or maximize button: the window closes
    // only through its button. The border stays sizable.
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_desktop(desktop),
      m_twips(desktop.TwipsPerPixel())
{
    HeardAsWindow(*this);
    SetUpModelessForm(*this, QStringLiteral("helps"), QStringLiteral("Talvexについて"),
                      Fonts::font(Fonts::gothic(), HelpLayout::FontPoints), HelpLayout::background());
    CloseOnEscape(*this);  // as ＯＫ does
    resize(m_twips.size(HelpLayout::ClientWidth, HelpLayout::ClientHeight));

    // The text is drawn on the window's colour too.
    SetBackground(*this, HelpLayout::background(), QPalette::Base);

    // Command1 first, so it is first in the tab order and holds the focus.
    using HelpLayout::command1;
    m_ok = new QPushButton(QStringLiteral("ＯＫ"), this);
    m_ok->setObjectName(QStringLiteral("Command1"));
    m_ok->setFont(Fonts::font(Fonts::proportionalGothic(), HelpLayout::Command1FontPoints));
    m_ok->setGeometry(m_twips.rect(command1));
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &helps::Command1_Click);

    // Children keep their places when the window is resized: no layout.
    using HelpLayout::text1;
    m_text1 = new QPlainTextEdit(this);
    m_text1->setObjectName(QStringLiteral("Text1"));
    m_text1->setGeometry(m_twips.rect(text1));
    m_text1->setFrameShape(QFrame::NoFrame);
    m_text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_text1->setBackgroundVisible(false);
    // The focus never stays on the text, so nothing may change it by other
    // ways either (a paste from the context menu, a drop).
    m_text1->setReadOnly(true);
    m_text1->setAcceptDrops(false);
    m_text1->installEventFilter(this);

    QWidget::setTabOrder(m_ok, m_text1);
    m_ok->setFocus();
}

helps::~helps() = default;

void helps::Form_Load()
{
    CentreOnScreen(this, m_desktop);
    m_text1->setPlainText(HelpText::text());
}

bool helps::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_text1 && event->type() == QEvent::FocusIn) {
        Text1_GotFocus();
        return true;  // the text never shows a cursor
    }
    return QWidget::eventFilter(watched, event);
}

void helps::Text1_GotFocus()
{
    // The text can be scrolled and read but never keeps the keyboard focus.
    m_ok->setFocus(Qt::OtherFocusReason);
}

void helps::Command1_Click()
{
    close();  // deletes the window (WA_DeleteOnClose)
}
