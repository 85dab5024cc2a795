/*
 * Builds the list of forms a text can be offered in. FormChoices() runs a fixed set of candidates
 * through ApplyTextForm(), drops those that bring nothing new, and has TextFormName() label the
 * rest.
 */
#include "core/formchoices.h"

#include <algorithm>

QString TextFormName(const TextForm &form, QStringView text)
{
    // A part of 0 or more names one piece of a number, and the other fields are then ignored.
    // Parts count from 0 but are shown from 1, so part 1 reads 2番目の部分.
    if (form.part >= 0) {
        if (IsPostalCode(text))
            return form.part == 0 ? QStringLiteral("郵便番号の前3桁") : QStringLiteral("郵便番号の後4桁");
        return QStringLiteral("%1番目の部分").arg(form.part + 1);
    }
    QString name;
    switch (form.width) {
    case CharacterWidth::Kept: break;
    case CharacterWidth::Full: name = QStringLiteral("全角"); break;
    case CharacterWidth::Half: name = QStringLiteral("半角"); break;
    case CharacterWidth::HalfKana: name = QStringLiteral("半角カナ"); break;
    }
    // 半角カナ already names the kana, so no script is added to it.
    if (form.width != CharacterWidth::HalfKana) {
        if (form.kana == KanaScript::Hiragana)
            name += QStringLiteral("ひらがな");
        else if (form.kana == KanaScript::Katakana)
            name += QStringLiteral("カタカナ");
    }
    if (form.digitsOnly)
        name += QStringLiteral("数字のみ");
    return name.isEmpty() ? QStringLiteral("元のまま") : name;
}

QList<FormChoice> FormChoices(QStringView text)
{
    QList<TextForm> forms{
        {CharacterWidth::Full},
        {CharacterWidth::Half},
        {CharacterWidth::HalfKana},
        {CharacterWidth::Kept, KanaScript::Hiragana},
        {CharacterWidth::Kept, KanaScript::Katakana},
        {CharacterWidth::Half, KanaScript::Kept, true},
    };
    for (int part = 0; part < NumberParts(text).size(); ++part)
        forms.append({CharacterWidth::Half, KanaScript::Kept, false, part});

    QList<FormChoice> choices;
    for (const TextForm &form : forms) {
        const std::optional<QString> result = ApplyTextForm(text, form);
        if (!result || *result == text)
            continue;
        // The first form to give a result keeps it, so the order of the candidates decides the
        // name shown: if 半角 and 数字のみ both give "123", it is offered as 半角.
        const bool repeated = std::any_of(choices.cbegin(), choices.cend(),
                                          [&](const FormChoice &choice) { return choice.result == *result; });
        if (!repeated)
            choices.append({form, TextFormName(form, text), *result});
    }
    return choices;
}
