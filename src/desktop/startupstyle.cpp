/*
 * Wraps the platform's style in a proxy that builds one stock icon itself and passes requests for
 * the others on.
 */
#include "desktop/startupstyle.h"

#include "desktop/formsetup.h"

#include <QGuiApplication>
#include <QProxyStyle>

namespace {

class StartupStyle final : public QProxyStyle {
public:
    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option, const QWidget *widget) const override
    {
        if (icon != SP_ToolBarHorizontalExtensionButton)
            return QProxyStyle::standardIcon(icon, option, widget);
        // Without a widget to ask, the application's layout direction decides. Right to left, size
        // 16 gives toolbar-ext-h-rtl-16.png; left to right, toolbar-ext-h-16.png.
        const bool rightToLeft = widget ? widget->isRightToLeft() : QGuiApplication::isRightToLeft();
        QIcon arrow;
        for (int size : {8, 16, 32})
            arrow.addPixmap(QPixmap::fromImage(
                CompiledInImage(QStringLiteral(":/qt-project.org/styles/commonstyle/images/toolbar-ext-h-%1%2.png")
                                    .arg(rightToLeft ? QStringLiteral("rtl-") : QString())
                                    .arg(size))));
        return arrow;
    }
};

}  // namespace

QStyle *CreateStartupStyle()
{
    return new StartupStyle;
}
