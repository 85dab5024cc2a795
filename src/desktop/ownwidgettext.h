#pragma once

#include <QString>

class QPoint;
class QWidget;

// A drop onto one of this program's own windows, set through Qt: the text
// field, button or label at the point (device-independent pixels) takes the
// text; elsewhere the window under it, or topLevel when no widget is there
// (its frame), takes it as its title.
void SetOwnWidgetText(const QPoint &point, bool insideClient, QWidget *topLevel, const QString &text);

// The paste routes' clipboard: it holds the text already when the press
// copied it; copied again only if something else took the clipboard since.
void PrepareClipboardForPaste(const QString &text);
