/*
 * Offers the rows in sight of an EntryListView to assistive technology as child items. Child
 * indexes count from the first row in sight, so they change with scrolling, while items are cached
 * under their model row and survive it. An item stores no text: it asks the view and its model by
 * row number each time, which is why the view calls forgetRows when rows come to stand for other
 * lines. Qt reaches the list through the factory that install registers.
 */
#include "entrylog/entrylistaccessible.h"

#include "entrylog/entrylistview.h"

#include <QWidget>
#include <QWindow>

namespace {

QAccessibleInterface *listFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("EntryListView"))
        if (auto *view = qobject_cast<EntryListView *>(object))
            return new EntryListAccessible(view);
    // Null lets Qt go on to its other factories.
    return nullptr;
}

}  // namespace

EntryListAccessible::EntryListAccessible(EntryListView *view) : QAccessibleWidget(view, QAccessible::List) {}

EntryListAccessible::~EntryListAccessible()
{
    // The items have no QObject whose end would take them out of Qt's registry, so the list
    // deletes them itself.
    forgetRows();
}

void EntryListAccessible::install()
{
    // Every view's constructor calls this; the static initialiser runs once, so the factory is not
    // registered again for each view.
    static const bool installed = [] {
        QAccessible::installFactory(listFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

EntryListView *EntryListAccessible::view() const
{
    return static_cast<EntryListView *>(widget());
}

int EntryListAccessible::childCount() const
{
    return view()->rowsInSight().count;
}

QAccessibleInterface *EntryListAccessible::child(int index) const
{
    const EntryListView::Rows rows = view()->rowsInSight();
    if (index < 0 || index >= rows.count)
        return nullptr;
    return rowItem(rows.first + index);
}

QAccessibleInterface *EntryListAccessible::rowItem(int row) const
{
    auto found = m_items.constFind(row);
    if (found != m_items.constEnd())
        return QAccessible::accessibleInterface(*found);
    QAccessibleInterface *item = new EntryRowAccessible(view(), row);
    m_items.insert(row, QAccessible::registerAccessibleInterface(item));
    return item;
}

int EntryListAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    const auto *item = dynamic_cast<const EntryRowAccessible *>(child);
    // The parent is compared too, as a row number from another list would mean nothing here.
    return item && item->parent() == this ? childOfRow(item->row()) : -1;
}

int EntryListAccessible::childOfRow(int row) const
{
    const EntryListView::Rows rows = view()->rowsInSight();
    // With rows 20 to 29 in sight, row 23 is child 3 and row 30 gives -1.
    return row >= rows.first && row < rows.first + rows.count ? row - rows.first : -1;
}

QAccessibleInterface *EntryListAccessible::childAt(int x, int y) const
{
    const QModelIndex index = view()->indexAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
    return index.isValid() ? rowItem(index.row()) : nullptr;
}

void EntryListAccessible::forgetRows()
{
    for (QAccessible::Id id : std::as_const(m_items))
        QAccessible::deleteAccessibleInterface(id);
    m_items.clear();
}

// --- One row -----------------------------------------------------------------

bool EntryRowAccessible::isValid() const
{
    // The view pointer clears itself when the view is destroyed, and a row number past the model's
    // end marks an item that outlived its row.
    return m_view && m_view->model() && m_row < m_view->model()->rowCount(m_view->rootIndex());
}

QWindow *EntryRowAccessible::window() const
{
    return m_view ? m_view->window()->windowHandle() : nullptr;
}

QAccessibleInterface *EntryRowAccessible::parent() const
{
    return m_view ? QAccessible::queryAccessibleInterface(m_view.data()) : nullptr;
}

QString EntryRowAccessible::text(QAccessible::Text t) const
{
    if (t != QAccessible::Name || !isValid())
        return {};
    const QModelIndex index = m_view->model()->index(m_row, 0, m_view->rootIndex());
    const QVariant accessible = index.data(Qt::AccessibleTextRole);
    return accessible.isValid() ? accessible.toString() : index.data(Qt::DisplayRole).toString();
}

QRect EntryRowAccessible::rect() const
{
    if (!isValid())
        return {};
    const QRect local = m_view->visualRect(m_view->model()->index(m_row, 0, m_view->rootIndex()));
    return QRect(m_view->viewport()->mapToGlobal(local.topLeft()), local.size());
}

QAccessible::State EntryRowAccessible::state() const
{
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    const QModelIndex index = m_view->model()->index(m_row, 0, m_view->rootIndex());
    state.selectable = true;
    state.focusable = true;
    state.selected = m_view->selectionModel() && m_view->selectionModel()->isSelected(index);
    state.focused = m_view->hasFocus() && m_view->currentIndex() == index;
    const auto *list = dynamic_cast<const EntryListAccessible *>(parent());
    // An item whose row has scrolled out of sight stays valid but reports itself invisible.
    state.invisible = !list || list->childOfRow(m_row) < 0;
    return state;
}
