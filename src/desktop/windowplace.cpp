/*
 * Restores a window's place from the settings and keeps it up to date through a PlaceKeeper that
 * is the window's child and lives as long as it does. The keeper watches the window's show and
 * hide events and the application's end. Restoring comes first, straight after construction;
 * keeping starts to have an effect once the window has been shown.
 */
#include "desktop/windowplace.h"

#include "core/settingsfile.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

bool FitsOnAScreen(const QRect &frame, const QList<QRect> &screens)
{
    // The whole frame must lie on a single screen: on one 1920 wide starting at 0, a frame 600
    // wide at x 1500 reaches 2100 and is refused, even if a second screen holds the rest.
    return frame.isValid()
        && std::any_of(screens.begin(), screens.end(), [&](const QRect &screen) { return screen.contains(frame); });
}

namespace {

QList<QRect> screensOfToday()
{
    QList<QRect> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens << screen->geometry();
    return screens;
}

// Keeps the window's place when it is hidden or the program ends.
class PlaceKeeper final : public QObject {
public:
    PlaceKeeper(QWidget &window, const QString &dataFolder, const QString &group)
        : QObject(&window), m_window(window), m_settings(dataFolder), m_group(group)
    {
        window.installEventFilter(this);
        connect(qApp, &QCoreApplication::aboutToQuit, this, &PlaceKeeper::keep);
    }

    void restore()
    {
        const QRect frame = m_settings.value(key("frame")).toRect();
        const QSize size = m_settings.value(key("size")).toSize();
        // Both values must be usable; a missing key gives an invalid size or rectangle, and the
        // window then stays as it is.
        if (size.isValid() && FitsOnAScreen(frame, screensOfToday())) {
            // resize takes the size without the window's frame, move the corner with it, which is
            // why both are stored.
            m_window.resize(size);
            m_window.move(frame.topLeft());
        }
        if (m_settings.value(key("maximized")).toBool())
            m_window.setWindowState(m_window.windowState() | Qt::WindowMaximized);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_window && event->type() == QEvent::Show)
            m_shown = true;
        if (watched == &m_window && event->type() == QEvent::Hide)
            keep();
        return false;
    }

private:
    QString key(const char *name) const { return m_group + u'/' + QLatin1String(name); }

    void keep()
    {
        // Only a window that was on the screen has a place to keep.
        if (!m_shown || m_window.isMinimized())
            return;
        // While maximised, only the flag is written, so the full-screen rectangle does not replace
        // the stored normal place.
        QVariantMap place{{key("maximized"), m_window.isMaximized()}};
        if (!m_window.isMaximized()) {
            place.insert(key("frame"), m_window.frameGeometry());
            place.insert(key("size"), m_window.size());
        }
        // A failed write costs only the place, which is no data of the
        // user's: nothing to interrupt them about.
        m_settings.setValues(place);
    }

    QWidget &m_window;
    SettingsFile m_settings;
    QString m_group;
    bool m_shown = false;
};

}  // namespace

void RememberPlace(QWidget &window, const QString &dataFolder, const QString &group)
{
    (new PlaceKeeper(window, dataFolder, group))->restore();
}
