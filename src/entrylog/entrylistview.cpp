/*
 * Lays out, scrolls, selects and paints rows by arithmetic on one row height and the scroll bar's
 * value in pixels. rowAt turns a viewport y into a row and visualRect turns a row back into a
 * rectangle; hit testing, painting and the rows offered to screen readers rest on these. When the
 * number of rows, the model or the font changes, rowsChanged resets the scroll range, asks for a
 * repaint and goes on to rowsMoved, which discards the accessible row items and announces the
 * reorder. Plain scrolling announces it too but keeps the items.
 */
#include "entrylog/entrylistview.h"

#include "entrylog/entrylistaccessible.h"

#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>

#include <algorithm>

EntryListView::EntryListView(QWidget *parent) : QAbstractItemView(parent)
{
    setSelectionMode(SingleSelection);
    setSelectionBehavior(SelectRows);
    setEditTriggers(NoEditTriggers);
    setVerticalScrollMode(ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    EntryListAccessible::install();
}

int EntryListView::rowHeight() const
{
    // At least 1, since rowAt and moveCursor divide by it.
    return std::max(1, fontMetrics().height());
}

EntryListView::Rows EntryListView::rowsInSight() const
{
    const int first = rowAt(0);
    if (first < 0)
        return {};
    // With 20-pixel rows, an offset of 50 and a viewport 100 high, y 0 is in row 2 and y 99 in row
    // 7: six rows, the first and last in part.
    int last = rowAt(viewport()->height() - 1);
    if (last < 0)
        last = rowCount() - 1;
    return {first, last - first + 1};
}

int EntryListView::rowCount() const
{
    return model() ? model()->rowCount(rootIndex()) : 0;
}

int EntryListView::rowAt(int y) const
{
    if (y < 0)
        return -1;
    const qint64 row = (qint64(y) + verticalOffset()) / rowHeight();
    return row < rowCount() ? int(row) : -1;
}

QRect EntryListView::visualRect(const QModelIndex &index) const
{
    if (!index.isValid() || index.parent() != rootIndex())
        return {};
    return {0, index.row() * rowHeight() - verticalOffset(), viewport()->width(), rowHeight()};
}

void EntryListView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!index.isValid())
        return;
    const int top = index.row() * rowHeight();
    const int height = viewport()->height();
    QScrollBar *bar = verticalScrollBar();
    switch (hint) {
    case PositionAtTop: bar->setValue(top); break;
    case PositionAtBottom: bar->setValue(top + rowHeight() - height); break;
    case PositionAtCenter: bar->setValue(top - (height - rowHeight()) / 2); break;
    // Moves the bar the least distance that shows the row: with 20-pixel rows, a viewport 100 high
    // and the bar at 0, row 10 ends at 220, so the bar goes to 120.
    case EnsureVisible:
        if (top < bar->value())
            bar->setValue(top);
        else if (top + rowHeight() > bar->value() + height)
            bar->setValue(top + rowHeight() - height);
        break;
    }
}

QModelIndex EntryListView::indexAt(const QPoint &point) const
{
    const int row = rowAt(point.y());
    return row < 0 ? QModelIndex() : model()->index(row, 0, rootIndex());
}

void EntryListView::setModel(QAbstractItemModel *model)
{
    // The old model may live on, and its signals would still reach this view. rowsInserted is not
    // listed, as the base class connects that slot itself.
    if (this->model()) {
        disconnect(this->model(), &QAbstractItemModel::rowsRemoved, this, &EntryListView::rowsChanged);
        disconnect(this->model(), &QAbstractItemModel::layoutChanged, this, &EntryListView::rowsMoved);
    }
    QAbstractItemView::setModel(model);
    if (model) {
        connect(model, &QAbstractItemModel::rowsRemoved, this, &EntryListView::rowsChanged);
        // A new layout, such as a sort, puts other lines in the same rows, so the row items are
        // dropped but the scroll range is left alone.
        connect(model, &QAbstractItemModel::layoutChanged, this, &EntryListView::rowsMoved);
    }
    rowsChanged();
}

void EntryListView::reset()
{
    QAbstractItemView::reset();
    rowsChanged();
}

QModelIndex EntryListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers)
{
    const int count = rowCount();
    if (count == 0)
        return {};
    const QModelIndex current = currentIndex();
    // With no current row, any movement key starts at the first row.
    if (!current.isValid())
        return model()->index(0, 0, rootIndex());
    // One row less than fits, so that a page step keeps a row of context: 205 pixels of 20-pixel
    // rows give 10 - 1 = 9.
    const int page = std::max(1, viewport()->height() / rowHeight() - 1);
    int row = current.row();
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious: --row; break;
    case MoveDown:
    case MoveNext: ++row; break;
    case MovePageUp: row -= page; break;
    case MovePageDown: row += page; break;
    case MoveHome: row = 0; break;
    case MoveEnd: row = count - 1; break;
    case MoveLeft:
    case MoveRight: break;
    }
    return model()->index(std::clamp(row, 0, count - 1), 0, rootIndex());
}

int EntryListView::horizontalOffset() const
{
    return 0;
}

int EntryListView::verticalOffset() const
{
    return verticalScrollBar()->value();
}

bool EntryListView::isIndexHidden(const QModelIndex &) const
{
    return false;
}

void EntryListView::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    const QRect rows = rect.normalized();
    int first = rowAt(std::max(0, rows.top()));
    int last = rowAt(std::min(rows.bottom(), viewport()->height() - 1));
    // With no row under either edge the command still runs, on an empty selection, so a command
    // that clears takes effect.
    if (first < 0 && last < 0) {
        selectionModel()->select(QItemSelection(), command);
        return;
    }
    if (first < 0)
        first = last;
    if (last < 0)
        last = rowCount() - 1;
    selectionModel()->select(
        QItemSelection(model()->index(first, 0, rootIndex()), model()->index(last, 0, rootIndex())), command);
}

QRegion EntryListView::visualRegionForSelection(const QItemSelection &selection) const
{
    QRegion region;
    const QRect visible = viewport()->rect();
    for (const QItemSelectionRange &range : selection) {
        const QRect rows(0, range.top() * rowHeight() - verticalOffset(), viewport()->width(),
                         (range.bottom() - range.top() + 1) * rowHeight());
        region += rows.intersected(visible);
    }
    return region;
}

void EntryListView::updateGeometries()
{
    QScrollBar *bar = verticalScrollBar();
    // 100 rows of 20 pixels in a viewport 300 high scroll from 0 to 1700; when all rows fit, the
    // range is 0 to 0. The product is taken in 64 bits and capped, as the bar holds an int.
    const qint64 contents = qint64(rowCount()) * rowHeight();
    bar->setSingleStep(rowHeight());
    bar->setPageStep(viewport()->height());
    bar->setRange(0, int(std::clamp<qint64>(contents - viewport()->height(), 0, INT_MAX)));
    QAbstractItemView::updateGeometries();
}

void EntryListView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const int count = rowCount();
    if (count == 0)
        return;
    const QRect area = event->rect();
    const int first = rowAt(std::max(0, area.top()));
    if (first < 0)
        return;  // all of it below the last row
    int last = rowAt(area.bottom());
    if (last < 0)
        last = count - 1;

    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QModelIndex current = currentIndex();
    const bool focused = hasFocus();
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model()->index(row, 0, rootIndex());
        // A fresh copy for each row keeps the selected and focus states of one from carrying over
        // to the next.
        QStyleOptionViewItem rowOption = option;
        rowOption.rect = visualRect(index);
        if (selectionModel()->isSelected(index))
            rowOption.state |= QStyle::State_Selected;
        if (focused && index == current)
            rowOption.state |= QStyle::State_HasFocus;
        itemDelegateForIndex(index)->paint(&painter, rowOption, index);
    }
}

void EntryListView::changeEvent(QEvent *event)
{
    QAbstractItemView::changeEvent(event);
    // The row height comes from the font, so the scroll range and the rows' places change with it.
    if (event->type() == QEvent::FontChange)
        rowsChanged();
}

void EntryListView::rowsInserted(const QModelIndex &parent, int start, int end)
{
    QAbstractItemView::rowsInserted(parent, start, end);
    rowsChanged();
}

void EntryListView::rowsChanged()
{
    updateGeometries();
    viewport()->update();
    rowsMoved();
}

void EntryListView::rowsMoved()
{
    if (!QAccessible::isActive())
        return;
    // The items go before the event is sent, so a reader that answers it by asking for children
    // gets new ones.
    if (auto *list = dynamic_cast<EntryListAccessible *>(QAccessible::queryAccessibleInterface(this)))
        list->forgetRows();
    rowsScrolled();
}

void EntryListView::rowsScrolled()
{
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent reordered(this, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&reordered);
}

void EntryListView::scrollContentsBy(int dx, int dy)
{
    QAbstractItemView::scrollContentsBy(dx, dy);
    if (dy != 0)
        rowsScrolled();
}

void EntryListView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QAbstractItemView::currentChanged(current, previous);  // scrolls the row into sight
    if (!QAccessible::isActive() || !current.isValid() || !hasFocus())
        return;
    // Looked up only after the base call has scrolled, since a child index counts from the first
    // row in sight and a row still out of sight would give -1.
    auto *list = dynamic_cast<EntryListAccessible *>(QAccessible::queryAccessibleInterface(this));
    const int child = list ? list->childOfRow(current.row()) : -1;
    if (child < 0)
        return;
    // A reader follows the line the keyboard moves to.
    QAccessibleEvent focus(this, QAccessible::Focus);
    focus.setChild(child);
    QAccessible::updateAccessibility(&focus);
}
