#include "app/rowbutton.h"

#include "app/rowaccessible.h"

#include <QDrag>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextDocument>
#include <QToolTip>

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

bool RowButton::isCutOff() const
{
    const QWidget *client = parentWidget();
    return client && sizeHint().width() > client->width() - x();
}

bool RowButton::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QRadioButton::event(event);
    if (isCutOff())
        // A text that looks like markup is still shown as typed.
        QToolTip::showText(
            static_cast<QHelpEvent *>(event)->globalPos(),
            Qt::mightBeRichText(text()) ? Qt::convertFromPlainText(text(), Qt::WhiteSpaceNoWrap) : text(), this);
    else
        QToolTip::hideText();
    return true;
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

void RowButton::dragText(const QImage &icon)
{
    auto *data = new QMimeData;
    data->setText(text());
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
