/*
 * Builds and takes apart the log's records, each one line of four TAB-separated fields: entry
 * date, draw date, result and content. Composing replaces whatever would break that shape, so that
 * splitting finds the same fields again. Results are stored as fixed two-character texts, and
 * turned into plain words only for reading aloud or showing.
 */
#include "core/entryrecord.h"

namespace {

constexpr QStringView WonText = u"勝\u3000";
constexpr QStringView LostText = u"\u3000負";
constexpr QStringView PendingText = u"\uFF0D\uFF0D";

// Appends field to out with each line break (a CR LF pair counting as one)
// and, where asked, each TAB written as a space.
void appendOneLine(QString &out, QStringView field, bool tabsToo)
{
    // Runs of ordinary characters are appended whole, up to each replaced one. For "a\r\nb" the
    // run "a" goes out, the LF is skipped with its CR, one space is added and kept moves to 3,
    // leaving "b" for the end.
    qsizetype kept = 0;  // where the characters not yet appended begin
    for (qsizetype i = 0; i < field.size(); ++i) {
        const QChar c = field[i];
        if (!IsLineBreak(c) && !(tabsToo && c == u'\t'))
            continue;
        out += field.sliced(kept, i - kept);
        if (c == u'\r' && i + 1 < field.size() && field[i + 1] == u'\n')
            ++i;
        out += u' ';
        kept = i + 1;
    }
    out += field.sliced(kept);
}

}  // namespace

bool IsLineBreak(QChar c)
{
    return c == u'\r' || c == u'\n' || c == QChar(0x2028) || c == QChar(0x2029);
}

QString ResultText(ResultCode result)
{
    switch (result) {
    case ResultCode::Won: return WonText.toString();
    case ResultCode::Lost: return LostText.toString();
    case ResultCode::Pending: break;
    }
    return PendingText.toString();
}

std::optional<ResultCode> ParseResultCode(QStringView field)
{
    // Only the exact stored text matches, ideographic space included; anything else, an empty
    // field too, gives no code.
    if (field == WonText)
        return ResultCode::Won;
    if (field == LostText)
        return ResultCode::Lost;
    if (field == PendingText)
        return ResultCode::Pending;
    return std::nullopt;
}

QString ComposeRecord(QStringView entryDate, QStringView drawDate, ResultCode result, QStringView content)
{
    QString line;
    // The 5 are three TABs and the two characters of the result; replacing breaks never makes a
    // field longer.
    line.reserve(entryDate.size() + drawDate.size() + content.size() + 5);
    appendOneLine(line, entryDate, true);
    line += u'\t';
    appendOneLine(line, drawDate, true);
    line += u'\t';
    line += ResultText(result);
    line += u'\t';
    // Content may keep its TABs because it is the last field: RecordFields stops splitting after
    // the third TAB.
    appendOneLine(line, content, false);
    return line;
}

RecordFieldViews RecordFields(QStringView line)
{
    // The views point into line's characters, so they must not outlive them. A short line leaves
    // the later fields empty: "a\tb" gives "a", "b" and two empty ones.
    RecordFieldViews views;
    std::array<QStringView, 4> &fields = views.inOrder;
    qsizetype start = 0;
    for (int i = 0; i < 3; ++i) {
        const qsizetype tab = line.indexOf(u'\t', start);
        if (tab < 0) {
            fields[i] = line.sliced(start);
            return views;
        }
        fields[i] = line.sliced(start, tab - start);
        start = tab + 1;
    }
    fields[3] = line.sliced(start);
    return views;
}

EntryRecord SplitRecord(QStringView line)
{
    const auto fields = RecordFields(line);
    return {fields.entryDate().toString(), fields.drawDate().toString(), fields.result().toString(),
            fields.content().toString()};
}

QStringView ResultField(QStringView line)
{
    return RecordFields(line).result();
}

QString ResultWord(QStringView field)
{
    const auto result = ParseResultCode(field);
    // A text that is no known result is passed on as it stands rather than taken for pending.
    if (!result)
        return field.toString();
    switch (*result) {
    case ResultCode::Won: return QStringLiteral("勝");
    case ResultCode::Lost: return QStringLiteral("負");
    case ResultCode::Pending: break;
    }
    return QStringLiteral("まだ");
}

QString SpokenRecord(QStringView line)
{
    const auto fields = RecordFields(line);
    const auto said = [](QStringView field, QStringView nothing) {
        return field == nothing || field.isEmpty() ? QStringLiteral("なし") : field.toString().replace(u'\t', u' ');
    };
    // All four go in through one arg() call, so a "%1" typed into the content is not itself
    // replaced.
    return QStringLiteral("応募日 %1、抽選日 %2、勝敗 %3、内容 %4")
        .arg(said(fields.entryDate(), u"--/--/--"), said(fields.drawDate(), u"--/--/--"), ResultWord(fields.result()),
             said(fields.content(), u"--"));
}
