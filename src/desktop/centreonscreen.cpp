#include "desktop/centreonscreen.h"

#include "core/desktopservices.h"
#include "core/twips.h"

#include <QEvent>
#include <QWidget>

namespace {

// Where a window of that outer size sits in the middle of the screen. A
// window's position is that of its frame's top-left corner.
QPoint centredPosition(DesktopServices &desktop, QSize outer)
{
    const TwipsScale twips(desktop.TwipsPerPixel());
    const QSizeF screen = desktop.ScreenSizeTwips();
    const double left = (screen.width() - twips.twipsX(outer.width())) / 2;
    const double top = (screen.height() - twips.twipsY(outer.height())) / 2;
    return twips.point(left, top);
}

// Centres the window again, once, when the window manager has framed it:
// only then is its outer size known. A window moved meanwhile, and any
// later move, is the user's to keep.
class CentreWhenFramed final : public QObject {
public:
    CentreWhenFramed(QWidget *window, DesktopServices &desktop, QSize centredBy, QPoint placedAt)
        : QObject(window), m_window(window), m_desktop(desktop), m_centredBy(centredBy), m_placedAt(placedAt)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
            const QSize outer = m_window->frameGeometry().size();
            if (outer != m_window->size()) {  // framed
                if (outer != m_centredBy && m_window->pos() == m_placedAt) {
                    // Noted first: the move may come back at once, and the
                    // window may answer its new frame with a new size.
                    m_centredBy = outer;
                    m_placedAt = centredPosition(m_desktop, outer);
                    m_window->move(m_placedAt);
                }
                // Until then, what the window does about its new frame (a
                // minimum size that counts it, say) is followed too.
                deleteLater();
            }
        }
        return false;
    }

private:
    QWidget *m_window;
    DesktopServices &m_desktop;
    QSize m_centredBy;
    QPoint m_placedAt;
};

}  // namespace

void CentreOnScreen(QWidget *window, DesktopServices &desktop)
{
    const QSize outer = window->frameGeometry().size();
    const QPoint placed = centredPosition(desktop, outer);
    window->move(placed);
    if (outer == window->size())
        new CentreWhenFramed(window, desktop, outer, placed);
}
