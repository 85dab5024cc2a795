#pragma once

#include <QList>
#include <QRect>
#include <QString>

class QWidget;

// Whether a window's outer rectangle lies whole on one of the screens.
bool FitsOnAScreen(const QRect &frame, const QList<QRect> &screens);

// Makes window remember its size and place in talvex.ini of dataFolder,
// under group: the place kept when it was last hidden is taken now, before
// the window is shown, but only when it still fits on one of today's
// screens (a screen unplugged since leaves the window where it was put);
// each hide, and the end of the program, keep the window's place again.
// A maximised window keeps that it was, and the place it had before.
void RememberPlace(QWidget &window, const QString &dataFolder, const QString &group);
