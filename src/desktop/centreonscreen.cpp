#include "desktop/centreonscreen.h"

#include "desktop/desktopservices.h"
#include "desktop/twips.h"

#include <QWidget>

void CentreOnScreen(QWidget *window, DesktopServices &desktop)
{
    const TwipsScale twips(desktop.TwipsPerPixel());
    const QSizeF screen = desktop.ScreenSizeTwips();
    const QSize outer = window->frameGeometry().size();
    const double left = (screen.width() - twips.twipsX(outer.width())) / 2;
    const double top = (screen.height() - twips.twipsY(outer.height())) / 2;
    // A window's position is that of its frame's top-left corner.
    window->move(twips.point(left, top));
}
