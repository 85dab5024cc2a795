#pragma once

#include <QApplication>
#include <QInputMethodEvent>
#include <QString>
#include <QWidget>

// What an input method sends while the user composes: the preedit text,
// shown underlined in the box but not yet part of its text.
inline void composeText(QWidget *box, const QString &preedit)
{
    QInputMethodEvent composing(preedit, {});
    QApplication::sendEvent(box, &composing);
}

// What it sends when the user accepts the conversion: the committed text,
// which ends the composition.
inline void commitText(QWidget *box, const QString &text)
{
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(box, &commit);
}
