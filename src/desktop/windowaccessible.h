#pragma once

class QWidget;

// Screen readers take a plain top-level QWidget for a filler; window is
// offered to them as a window (a frame on the accessibility bus) named by
// its caption. Called before anything asks for the window's interface.
void HeardAsWindow(QWidget &window);
