#pragma once

class QStyle;

// The platform's own style as it is, except that the one stock icon the
// palette's start needs (the menu bar's overflow arrow) is read by Qt's own
// PNG reader: read from a bare file name, as the style reads it, it makes Qt
// load every image format plugin while the palette starts, though the
// program shows nothing but PNG. For QApplication::setStyle, which owns it.
QStyle *CreateStartupStyle();
