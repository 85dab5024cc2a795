/*
 * Writes an entry as one line of four TAB-separated fields (two dates, the result, the content)
 * and reads such a line back. ComposeRecord takes the result as a code and writes the text
 * ResultText gives for it; ParseResultCode turns that text back into a code. SplitRecord and
 * ResultField accept a line with too few TABs and leave what it lacks empty.
 */
#include "entrylog/entryrecord.h"

namespace {

constexpr QStringView WonText = u"勝\u3000";
constexpr QStringView LostText = u"\u3000負";
constexpr QStringView PendingText = u"\uFF0D\uFF0D";

bool isLineBreak(QChar c)
{
    return c == u'\r' || c == u'\n' || c == QChar(0x2028) || c == QChar(0x2029);
}

// Appends field to out with each line break (a CR LF pair counting as one)
// and, where asked, each TAB written as a space.
void appendOneLine(QString &out, QStringView field, bool tabsToo)
{
    for (qsizetype i = 0; i < field.size(); ++i) {
        const QChar c = field[i];
        if (isLineBreak(c)) {
            if (c == u'\r' && i + 1 < field.size() && field[i + 1] == u'\n')
                ++i;
            out += u' ';
        } else if (tabsToo && c == u'\t') {
            out += u' ';
        } else {
            out += c;
        }
    }
}

} // namespace

QString ResultText(ResultCode result)
{
    switch (result) {
    case ResultCode::Won: return WonText.toString();
    case ResultCode::Lost: return LostText.toString();
    case ResultCode::Pending: break;
    }
    return PendingText.toString();
}

// Only an exact match counts, the full-width space included.
std::optional<ResultCode> ParseResultCode(QStringView field)
{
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
    // The 5 stands for three TABs and the two characters of a result text.
    line.reserve(entryDate.size() + drawDate.size() + content.size() + 5);
    appendOneLine(line, entryDate, true);
    line += u'\t';
    appendOneLine(line, drawDate, true);
    line += u'\t';
    line += ResultText(result);
    line += u'\t';
    // The content may keep its TABs: it is the last field, and SplitRecord stops looking after the
    // third TAB.
    appendOneLine(line, content, false);
    return line;
}

EntryRecord SplitRecord(QStringView line)
{
    EntryRecord record;
    QString *fields[] = {&record.entryDate, &record.drawDate, &record.result};
    qsizetype start = 0;
    for (QString *field : fields) {
        const qsizetype tab = line.indexOf(u'\t', start);
        // "a", TAB, "b" ends here on the second field: entryDate is "a", drawDate is "b", result
        // and content stay empty.
        if (tab < 0) {
            *field = line.sliced(start).toString();
            return record;
        }
        *field = line.sliced(start, tab - start).toString();
        start = tab + 1;
    }
    record.content = line.sliced(start).toString();
    return record;
}

// The view points into the text of line and must not outlive it.
QStringView ResultField(QStringView line)
{
    const qsizetype t1 = line.indexOf(u'\t');
    if (t1 < 0)
        return {};
    const qsizetype t2 = line.indexOf(u'\t', t1 + 1);
    if (t2 < 0)
        return {};
    const qsizetype t3 = line.indexOf(u'\t', t2 + 1);
    return t3 < 0 ? line.sliced(t2 + 1) : line.sliced(t2 + 1, t3 - t2 - 1);
}
