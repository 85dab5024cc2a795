#include "app/rowbutton.h"

#include "app/rowaccessible.h"
#include "app/showncaption.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QLabel>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextDocument>
#include <QToolTip>

#include <algorithm>
#include <utility>

namespace {

// Space and Enter, which press a focused button, and the copy shortcut.
bool isCopyKey(const QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy))
        return true;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    return modifiers == Qt::NoModifier
        && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter);
}

}  // namespace

RowButton::RowButton(int index, QWidget *parent) : QRadioButton(parent), m_index(index)
{
    setObjectName(QStringLiteral("Option1"));
    setProperty("index", index);  // a control array: one name, an index each
    setAutoExclusive(false);      // the palette's button group keeps the rows exclusive
    RowAccessible::install();
}

void RowButton::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Menu && modifiers == Qt::NoModifier)
        || (event->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier)) {
        event->accept();
        Q_EMIT menuRequested(m_index, mapToGlobal(QPoint(0, height())));
        return;
    }
    if (!isCopyKey(event)) {
        QRadioButton::keyPressEvent(event);
        return;
    }
    event->accept();
    if (!event->isAutoRepeat())  // a key held down copies once
        Q_EMIT copyRequested(m_index);
}

void RowButton::keyReleaseEvent(QKeyEvent *event)
{
    if (isCopyKey(event))
        event->accept();
    else
        QRadioButton::keyReleaseEvent(event);
}

void RowButton::setCaption(const QString &caption)
{
    m_caption = caption;
    setText(ShownCaption(caption));
}

bool RowButton::isCutOff() const
{
    const QWidget *client = parentWidget();
    return IsCaptionShortened(m_caption) || (client && sizeHint().width() > client->width() - x());
}

bool RowButton::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QRadioButton::event(event);
    const QString tip = toolTipText();
    if (!tip.isEmpty())
        // A text that looks like markup is still shown as typed.
        QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(),
                           Qt::mightBeRichText(tip) ? Qt::convertFromPlainText(tip, Qt::WhiteSpaceNoWrap) : tip, this);
    else
        QToolTip::hideText();
    return true;
}

QString RowButton::toolTipText() const
{
    QStringList lines;
    if (isCutOff())
        lines << text();
    if (m_armedBadge && m_armedBadge->isVisible())
        lines << m_armedBadge->toolTip();
    if (!m_dropNote.isEmpty())
        lines << m_dropNote;
    return lines.join(u'\n');
}

void RowButton::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
    const QPoint at
        = event->reason() == QContextMenuEvent::Mouse ? event->globalPos() : mapToGlobal(QPoint(0, height()));
    Q_EMIT menuRequested(m_index, at);
}

void RowButton::showArmedForm(const QString &formName)
{
    if (formName.isEmpty()) {
        if (m_armedBadge)
            m_armedBadge->hide();
        return;
    }
    if (!m_armedBadge) {
        m_armedBadge = new QLabel(this);
        m_armedBadge->setObjectName(QStringLiteral("armedForm"));
        m_armedBadge->setAttribute(Qt::WA_TransparentForMouseEvents);  // a press is the row's
        m_armedBadge->setAutoFillBackground(true);
        QPalette palette = m_armedBadge->palette();
        palette.setColor(QPalette::Window, QColor(255, 255, 192));
        palette.setColor(QPalette::WindowText, Qt::black);
        m_armedBadge->setPalette(palette);
        QFont small = font();
        small.setPointSizeF(8);
        m_armedBadge->setFont(small);
    }
    m_armedBadge->setText(QStringLiteral("→%1").arg(formName));
    m_armedBadge->setToolTip(QStringLiteral("次のドラッグは%1で書き込みます（Escで取り消し）").arg(formName));
    m_armedBadge->adjustSize();
    // At the palette's right edge, where the row is still in sight.
    const int visibleRight = parentWidget() ? std::min(width(), parentWidget()->width() - x()) : width();
    m_armedBadge->setGeometry(std::max(0, visibleRight - m_armedBadge->width()), 0, m_armedBadge->width(), height());
    m_armedBadge->show();
}

void RowButton::showDropNote(const QString &note)
{
    m_dropNote = note;
    if (isVisible())
        QToolTip::showText(mapToGlobal(QPoint(0, height())), note, this, QRect(), 4000);
}

void RowButton::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    m_systemDragged = false;
    Q_EMIT mouseDown(m_index);
}

void RowButton::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // Qt's platform drags may hand the release on to the window after the
    // drop; the drop is over by then and must not be made a second time.
    if (std::exchange(m_systemDragged, false))
        return;
    Q_EMIT mouseUp(m_index, event->position());
}

void RowButton::dragText(const QImage &icon, const QString &text)
{
    auto *data = new QMimeData;
    data->setText(text);
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setPixmap(QPixmap::fromImage(icon));
    drag->setHotSpot(QPoint(icon.width() / 2, icon.height() / 2));
    m_systemDragged = true;
    drag->exec(Qt::CopyAction);
}

void RowButton::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
}

void RowButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A second press of a double click is a press like the first.
    mousePressEvent(event);
}
