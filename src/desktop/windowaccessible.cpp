/*
 * Marks chosen windows with a property and has an accessibility factory answer for those alone.
 */
#include "desktop/windowaccessible.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace {

constexpr char Marked[] = "talvexHeardAsWindow";

QAccessibleInterface *windowFactory(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (widget && widget->isWindow() && widget->property(Marked).toBool())
        return new QAccessibleWidget(widget, QAccessible::Window);
    // Null leaves the object to Qt's other factories, so unmarked widgets keep their usual
    // interface.
    return nullptr;
}

}  // namespace

void HeardAsWindow(QWidget &window)
{
    // A static's initialiser runs once, so further windows add no second factory.
    static const bool installed = [] {
        QAccessible::installFactory(windowFactory);
        return true;
    }();
    Q_UNUSED(installed);
    window.setProperty(Marked, true);
}
