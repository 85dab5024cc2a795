#pragma once

#include "core/storabletext.h"

class QWidget;

// The edit boxes' side of StorableText, for a QLineEdit or a QPlainTextEdit.

// Writes the code page 932 forms into box (the cursor stays where it was)
// and returns its text as it then stands.
QString TakeCodePage932Forms(QWidget *box);

// Moves the focus to box and selects character in it.
void SelectCharacter(QWidget *box, const UnstorableCharacter &character);
