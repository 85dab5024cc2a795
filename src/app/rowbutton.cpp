#include "app/rowbutton.h"

#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>

#include <utility>

RowButton::RowButton(int index, QWidget *parent) : QRadioButton(parent), m_index(index)
{
    setObjectName(QStringLiteral("Option1"));
    setProperty("index", index);  // a control array: one name, an index each
    setAutoExclusive(false);  // the palette's button group keeps the rows exclusive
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
