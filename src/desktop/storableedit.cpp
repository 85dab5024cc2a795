/*
 * Both functions take a plain QWidget and try it as a QLineEdit first, then as a QPlainTextEdit;
 * another kind of box breaks their precondition.
 */
#include "desktop/storableedit.h"

#include <QLineEdit>
#include <QPlainTextEdit>

QString TakeCodePage932Forms(QWidget *box)
{
    if (auto *line = qobject_cast<QLineEdit *>(box)) {
        const QString converted = ToCodePage932Forms(line->text());
        // Written only on a change, since setText clears the line's undo history; it also moves
        // the cursor to the end, hence the position put back.
        if (converted != line->text()) {
            const int cursor = line->cursorPosition();
            line->setText(converted);
            line->setCursorPosition(cursor);
        }
        return converted;
    }
    auto *edit = qobject_cast<QPlainTextEdit *>(box);
    Q_ASSERT(edit);
    // Character by character, in one undo step, so the user's undo history
    // and cursor survive.
    const QString text = edit->toPlainText();
    const QString converted = ToCodePage932Forms(text);
    if (converted != text) {
        QTextCursor cursor(edit->document());
        cursor.beginEditBlock();
        // Relies on the converted text having the same length, so that index i means the same
        // place in both strings and in the document. A difference at 3 selects 3 to 4 and replaces
        // that one character.
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == converted[i])
                continue;
            cursor.setPosition(int(i));
            cursor.setPosition(int(i + 1), QTextCursor::KeepAnchor);
            cursor.insertText(QString(converted[i]));
        }
        cursor.endEditBlock();
    }
    return edit->toPlainText();
}

void SelectCharacter(QWidget *box, const UnstorableCharacter &character)
{
    box->setFocus();
    if (auto *line = qobject_cast<QLineEdit *>(box)) {
        line->setSelection(int(character.position), int(character.length));
        return;
    }
    auto *edit = qobject_cast<QPlainTextEdit *>(box);
    Q_ASSERT(edit);
    QTextCursor cursor(edit->document());
    cursor.setPosition(int(character.position));
    // Keeping the anchor makes the move a selection: position 5 with length 2 selects from 5 to 7.
    cursor.setPosition(int(character.position + character.length), QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
}
