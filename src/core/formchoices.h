#pragma once

#include "core/textforms.h"

#include <QList>
#include <QString>

// The forms a row's text is offered in, by name, for the row's menu and for
// telling the user what a drop wrote.

// The Japanese name of a form of text: 全角カタカナ, 半角数字のみ, 郵便番号の前3桁.
QString TextFormName(const TextForm &form, QStringView text);

struct FormChoice {
    TextForm form;
    QString name;
    QString result;
};

// The forms of text that differ from it and from each other, in a fixed
// order: 全角, 半角, 半角カナ, ひらがな, カタカナ, then for a number its
// digits alone and its parts, in half width.
QList<FormChoice> FormChoices(QStringView text);
