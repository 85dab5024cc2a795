#include "rowbutton.h"

#include <QMouseEvent>

RowButton::RowButton(int index, QWidget *parent) : QRadioButton(parent), m_index(index)
{
    setObjectName(QStringLiteral("Option1"));
    setProperty("index", index);  // a control array: one name, an index each
    setAutoExclusive(false);  // the palette's button group keeps the rows exclusive
}

void RowButton::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    Q_EMIT mouseDown(m_index);
}

void RowButton::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    Q_EMIT mouseUp(m_index, event->position());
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
