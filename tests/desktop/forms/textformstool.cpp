// Reads texts, one a line in UTF-8, and writes each text's forms as one
// JSON object a line, for the forms test to hold against other tools.
#include "core/textforms.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <cstdio>

// Applies a fixed table of transformations to each input line on its own, so the n-th object
// written belongs to the n-th line read. Each object holds the untouched input under "text" and
// one key for each row of the table, and the loop runs until standard input ends.
int main()
{
    const std::pair<const char *, TextForm> forms[] = {
        {"full", {CharacterWidth::Full}},
        {"half", {CharacterWidth::Half}},
        {"halfkana", {CharacterWidth::HalfKana}},
        {"hiragana", {CharacterWidth::Kept, KanaScript::Hiragana}},
        {"katakana", {CharacterWidth::Kept, KanaScript::Katakana}},
        {"digits", {CharacterWidth::Kept, KanaScript::Kept, true}},
        {"part0", {CharacterWidth::Kept, KanaScript::Kept, false, 0}},
        {"part1", {CharacterWidth::Kept, KanaScript::Kept, false, 1}},
        {"part2", {CharacterWidth::Kept, KanaScript::Kept, false, 2}},
        {"part3", {CharacterWidth::Kept, KanaScript::Kept, false, 3}},
    };
    QTextStream in(stdin);
    in.setEncoding(QStringConverter::Utf8);
    QTextStream out(stdout);
    out.setEncoding(QStringConverter::Utf8);
    QString line;
    while (in.readLineInto(&line)) {
        QJsonObject object{{QStringLiteral("text"), line}};
        for (const auto &[name, form] : forms) {
            const std::optional<QString> result = ApplyTextForm(line, form);
            // A form that gives no text is stored as JSON null, so its key is still there and can
            // be told from an empty string.
            object.insert(QLatin1String(name), result ? QJsonValue(*result) : QJsonValue());
        }
        // Compact output has no line breaks of its own, which keeps one object to one line.
        out << QJsonDocument(object).toJson(QJsonDocument::Compact) << '\n';
    }
    return 0;
}
