#pragma once

#include "core/textforms.h"

#include <QString>

// What a field of another program says about itself, as far as its program
// tells: the words around it decide the form a dropped text takes.
struct FieldDescription {
    QString name;         // its label
    QString description;  // a description or help text
    QString placeholder;  // the example shown while it is empty
    int maxLength = -1;   // the most characters it takes; -1 where not told

    friend bool operator==(const FieldDescription &, const FieldDescription &) = default;
};

// The form a field asks of text: by the words 半角 / 全角, カナ・カタカナ・
// フリガナ, ひらがな・ふりがな, ハイフンなし・ハイフン不要・ハイフン無し and
// 数字のみ; by a placeholder's example (0312345678, 123); and, for a postal
// code, by a maximum length of 3 or 4. When in doubt, and where the form
// would not apply to text, the stored text (TextForm{}).
TextForm ChooseFormForField(const FieldDescription &field, QStringView text);
