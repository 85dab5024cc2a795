#pragma once

class DesktopServices;
class QWidget;

// The load step of the program's secondary windows: places window so that
// its outer size sits in the middle of the screen, computed in twips from
// the screen's size. A window that was never shown has no frame yet; its
// size then stands for the outer size, and the window is centred again by
// its outer size once the window manager has framed it.
void CentreOnScreen(QWidget *window, DesktopServices &desktop);
