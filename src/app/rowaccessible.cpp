/*
 * Presents palette rows to assistive technology. The constructor of RowButton calls install, after
 * which Qt asks rowFactory when it needs an interface for a widget; the overrides change what the
 * base class reports about name, state and actions and leave the rest to it.
 */
#include "app/rowaccessible.h"

#include "app/rowbutton.h"

namespace {

QAccessibleInterface *rowFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("RowButton"))
        if (auto *row = qobject_cast<RowButton *>(object))
            return new RowAccessible(row);
    // Null lets Qt try its other factories.
    return nullptr;
}

}  // namespace

RowAccessible::RowAccessible(RowButton *row) : QAccessibleWidget(row, QAccessible::RadioButton) {}

void RowAccessible::install()
{
    static const bool installed = [] {
        QAccessible::installFactory(rowFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

RowButton *RowAccessible::row() const
{
    // Holds because the constructor takes nothing but a RowButton.
    return static_cast<RowButton *>(widget());
}

QString RowAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name && row()->accessibleName().isEmpty())
        return row()->caption();  // exactly what a press copies
    return QAccessibleWidget::text(t);
}

QAccessible::State RowAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.checkable = true;
    state.checked = row()->isChecked();
    return state;
}

QStringList RowAccessible::actionNames() const
{
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
}

void RowAccessible::doAction(const QString &actionName)
{
    // Emits what Space emits instead of clicking, since a click would check the row without
    // copying it.
    if (actionName == pressAction())
        Q_EMIT row()->copyRequested(row()->index());
    else
        QAccessibleWidget::doAction(actionName);
}
