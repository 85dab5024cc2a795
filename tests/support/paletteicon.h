#pragma once

#include <QIcon>
#include <QImage>
#include <QWidget>

// Whether window shows the palette's own icon in its title bar and task bar
// entry, not the platform's generic one.
inline bool ShowsPaletteIcon(const QWidget &window)
{
    const QImage palette = QImage(QStringLiteral(":/talvex/talvex.png")).convertToFormat(QImage::Format_ARGB32);
    const QIcon shown = window.windowIcon();
    return !palette.isNull() && !shown.isNull()
        && shown.pixmap(palette.size()).toImage().convertToFormat(QImage::Format_ARGB32) == palette;
}
