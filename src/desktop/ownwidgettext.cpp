/*
 * Sets text on the program's own widgets by their type, and readies the clipboard for a paste into
 * other programs.
 */
#include "desktop/ownwidgettext.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

void SetOwnWidgetText(const QPoint &point, bool insideClient, QWidget *topLevel, const QString &text)
{
    // Over the frame widget stays null; qobject_cast passes null through, so every branch below
    // fails and the title of topLevel is set.
    QWidget *widget = insideClient ? QApplication::widgetAt(point) : nullptr;
    // A text area's viewport is what lies under the pointer.
    if (widget && qobject_cast<QAbstractScrollArea *>(widget->parentWidget()))
        widget = widget->parentWidget();
    if (auto *line = qobject_cast<QLineEdit *>(widget))
        line->setText(text);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(widget))
        plain->setPlainText(text);
    else if (auto *rich = qobject_cast<QTextEdit *>(widget))
        rich->setPlainText(text);
    else if (auto *button = qobject_cast<QAbstractButton *>(widget))
        button->setText(text);
    else if (auto *label = qobject_cast<QLabel *>(widget))
        label->setText(text);
    else if (QWidget *top = widget ? widget->window() : topLevel)
        top->setWindowTitle(text);
}

void PrepareClipboardForPaste(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    // Ownership is tested first, so the text is compared only against this program's own data,
    // without fetching another's. An empty text leaves the clipboard alone: XTestFill presses
    // Delete for it instead of pasting.
    if (!text.isEmpty()
        && !(clipboard->ownsClipboard() && clipboard->mimeData() && clipboard->mimeData()->text() == text))
        clipboard->setText(text);
}
