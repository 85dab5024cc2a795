#include "core/entrycsv.h"

#include "core/codepage932.h"
#include "core/csvrows.h"
#include "core/storabletext.h"
#include "core/entrydates.h"
#include "core/entryeditor.h"
#include "core/entryrecord.h"
#include "core/spreadsheetvalue.h"

#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace EntryCsv {

namespace {

constexpr QStringView Columns[] = {u"応募日", u"抽選日", u"勝敗", u"内容"};

std::optional<ResultCode> resultOfWord(QStringView word)
{
    if (word.isEmpty() || word == u"まだ")
        return ResultCode::Pending;
    if (word == u"勝")
        return ResultCode::Won;
    if (word == u"負")
        return ResultCode::Lost;
    return ParseResultCode(word);
}

// A field with the guards before it taken off: a field that starts with '
// is guarded when what follows would be, so that reading takes off exactly
// the ' that writing put on.
QStringView withoutGuards(QStringView field)
{
    while (field.startsWith(u'\''))
        field = field.sliced(1);
    return field;
}

// Whether a spreadsheet would take the field for a formula. The log's marks
// for nothing entered are text to every spreadsheet.
bool isFormula(QStringView field)
{
    if (field.isEmpty() || field == u"--" || field == u"--/--/--")
        return false;
    const QChar first = field.front();
    return first == u'=' || first == u'+' || first == u'-' || first == u'@' || first == u'\t' || first == u'\r';
}

// Whether a field is written guarded, so that a spreadsheet shows it as the
// text it is: one it would take for a formula, or read as a number, a date
// or another value of its own (00123 as 123, 1/7 as a date), also behind a
// guard of its own.
bool needsGuard(QStringView field)
{
    field = withoutGuards(field);
    return isFormula(field) || SpreadsheetsReadAsValue(field);
}

QStringView unguarded(QStringView field)
{
    return field.startsWith(u'\'') && needsGuard(field) ? field.sliced(1) : field;
}

// The date of a field in the editor's form, yy/mm/dd (yyyy/mm/dd for a year
// outside the window): what the export writes with its four-digit year and
// the import turns back into that form.
std::optional<QDate> editorsDate(QStringView field)
{
    const auto written = EntryDates::ParseWritten(field);
    if (written && EntryDates::LogForm(written->date) == field)
        return written->date;
    return std::nullopt;
}

// Whether a date field is written guarded: a formula as in any field, and
// any other text a spreadsheet would read as a date or another value (or
// the import would turn into another form, or refuse for want of a year):
// 24/1/7, 1997/09/25, 1/7. Guarded, it shows as text and reads back as it
// was. A date in the editor's form is written with its four-digit year
// instead, for spreadsheets to read as the date it is. As in any field, a
// ' before such a text is guarded too.
bool dateNeedsGuard(QStringView field)
{
    field = withoutGuards(field);
    if (isFormula(field))
        return true;
    return (EntryDates::ParseWritten(field) || EntryDates::LacksYear(field) || SpreadsheetsReadAsValue(field))
        && !editorsDate(field);
}

void appendField(QString &out, QStringView field, bool guarded)
{
    const bool quoted
        = guarded || field.contains(u',') || field.contains(u'"') || field.contains(u'\r') || field.contains(u'\n');
    if (!quoted) {
        out += field;
        return;
    }
    out += u'"';
    if (guarded)
        out += u'\'';
    for (QChar c : field) {
        if (c == u'"')
            out += u'"';
        out += c;
    }
    out += u'"';
}

void appendDate(QString &out, QStringView field)
{
    if (const auto date = editorsDate(field))
        appendField(out, EntryDates::FourDigitForm(*date), false);
    else
        appendField(out, field, dateNeedsGuard(field));
}

bool hasLineBreak(QStringView text)
{
    return std::any_of(text.begin(), text.end(), IsLineBreak);
}

QStringView trimmed(QStringView text)
{
    auto blank = [](QChar c) { return c == u' ' || c == QChar(0x3000); };
    while (!text.isEmpty() && blank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && blank(text.back()))
        text.chop(1);
    return text;
}

// The log line for a row, or why there is none. checkStorable false: the
// whole file is known to hold only characters the log can store.
std::optional<QString> lineOf(const CsvRows &row, QString &reason, bool checkStorable)
{
    if (row.unclosed()) {
        reason = QStringLiteral("引用符（\"）が閉じていません。");
        return std::nullopt;
    }
    if (row.fields().size() != 4) {
        reason = QStringLiteral("列が4つではありません（%1列）。").arg(row.fields().size());
        return std::nullopt;
    }
    std::array<QStringView, 4> fields;
    for (int i = 2; i < 4; ++i)
        fields[i] = unguarded(row.fields()[i]);
    QString logDates[2];
    for (int i = 0; i < 2; ++i) {
        fields[i] = row.fields()[i];
        if (fields[i].startsWith(u'\'') && dateNeedsGuard(fields[i]))
            fields[i] = fields[i].sliced(1);  // text as the log held it
        else if (const auto written = EntryDates::ParseWritten(fields[i]); written && written->fourDigitYear) {
            logDates[i] = EntryDates::LogForm(written->date);
            fields[i] = logDates[i];
        } else if (EntryDates::LacksYear(fields[i])) {
            reason = QStringLiteral("「%1」の「%2」には年がありません（2024/01/07 のように年から書いてください）。")
                         .arg(Columns[i], fields[i].trimmed());
            return std::nullopt;
        }
    }
    for (int i = 0; i < 4; ++i) {
        if (hasLineBreak(fields[i])) {
            reason = QStringLiteral("「%1」に改行があります。応募データは1件を1行で保存するため読み込めません。")
                         .arg(Columns[i]);
            return std::nullopt;
        }
        if (i < 3 && fields[i].contains(u'\t')) {
            reason = QStringLiteral("「%1」にタブがあります。").arg(Columns[i]);
            return std::nullopt;
        }
        if (const UnstorableCharacter bad = checkStorable ? FirstUnstorable(fields[i]) : UnstorableCharacter{}) {
            reason = QStringLiteral("「%1」の「%2」（%3）は保存できない文字です。")
                         .arg(Columns[i], fields[i].mid(bad.position, bad.length), CodePointLabel(bad.codePoint));
            return std::nullopt;
        }
    }
    const auto result = resultOfWord(trimmed(fields[2]));
    if (!result) {
        reason = QStringLiteral("勝敗「%1」が読めません（勝・負・まだのどれかです）。").arg(fields[2]);
        return std::nullopt;
    }
    if (fields[0].isEmpty() || fields[1].isEmpty() || fields[3].isEmpty()) {
        const EntryEditor::Boxes boxes
            = EntryEditor::FillEmpty({fields[0].toString(), fields[1].toString(), fields[3].toString()});
        return ComposeRecord(boxes.entryDate, boxes.drawDate, *result, boxes.content);
    }
    return ComposeRecord(fields[0], fields[1], *result, fields[3]);
}

// An empty line, or a row of nothing but separators (",,,"), as
// spreadsheets write for an empty row among the used ones: no entry.
bool isBlank(const CsvRows &row)
{
    return !row.unclosed() && std::all_of(row.fields().begin(), row.fields().end(), [](QStringView field) {
        return trimmed(field).isEmpty();
    });
}

bool isHeader(const CsvRows &row)
{
    if (row.fields().size() != 4)
        return false;
    for (int i = 0; i < 4; ++i)
        if (trimmed(row.fields()[i]) != Columns[i])
            return false;
    return true;
}

// Whether a date field is in the editor's very shape, nn/nn/nn: read back,
// an earlier export's row gives the field as it is (or it names no day).
bool hasEditorsShape(QStringView field)
{
    if (field.size() != 8)
        return false;
    for (qsizetype at = 0; at < 8; ++at)
        if (at == 2 || at == 5 ? field[at] != u'/' : field[at] < u'0' || field[at] > u'9')
            return false;
    return true;
}

// A log line as an export of earlier versions reads back: they wrote every
// date that names a day with its four-digit year (24/1/7 as 2024/01/07),
// which the import stores in the editor's form (24/01/07). A null string
// when that is the line itself, or the line has fewer than four fields.
QString asEarlierExportsReadBack(QStringView line)
{
    // Most lines, at once: both dates in that shape.
    if (line.size() > 18 && line[8] == u'\t' && line[17] == u'\t' && hasEditorsShape(line.first(8))
        && hasEditorsShape(line.sliced(9, 8)))
        return {};
    const RecordFieldViews fields = RecordFields(line);
    if (fields.content().isNull())
        return {};
    QString dates[2];
    for (int i = 0; i < 2; ++i) {
        const QStringView field = fields.inOrder[i];
        if (const auto date = hasEditorsShape(field) ? std::nullopt : EntryDates::Parse(field))
            if (QString form = EntryDates::LogForm(*date); form != field)
                dates[i] = std::move(form);
    }
    if (dates[0].isNull() && dates[1].isNull())
        return {};
    const QStringView drawDate = fields.drawDate();
    const qsizetype rest = drawDate.data() + drawDate.size() - line.data();
    return (dates[0].isNull() ? fields.entryDate() : dates[0]) + u'\t' + (dates[1].isNull() ? drawDate : dates[1])
        + line.sliced(rest);
}

}  // namespace

QString header()
{
    QStringList names;
    for (QStringView column : Columns)
        names << column.toString();
    return names.join(u',');
}

QByteArray Write(const QStringList &lines)
{
    QString text;
    text += QChar(0xFEFF);
    text += header();
    text += QLatin1String("\r\n");
    for (const QString &line : lines) {
        const auto fields = RecordFields(line);
        appendDate(text, fields.entryDate());
        text += u',';
        appendDate(text, fields.drawDate());
        text += u',';
        const QString result = ResultWord(fields.result());
        appendField(text, result, needsGuard(result));
        text += u',';
        appendField(text, fields.content(), needsGuard(fields.content()));
        text += QLatin1String("\r\n");
    }
    return text.toUtf8();
}

QString EncodingName(Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf8WithByteOrderMark: return QStringLiteral("UTF-8（BOM 付き）");
    case Encoding::Utf8: break;
    case Encoding::CodePage932: return QStringLiteral("Shift_JIS（コードページ 932）");
    }
    return QStringLiteral("UTF-8");
}

ReadResult Read(QByteArrayView bytes)
{
    ReadResult result;
    QString text;
    const bool byteOrderMark = bytes.startsWith("\xef\xbb\xbf");
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    text = decoder(bytes);
    if (byteOrderMark) {
        result.encoding = Encoding::Utf8WithByteOrderMark;
        if (decoder.hasError()) {
            result.error = QStringLiteral("UTF-8 の印（BOM）で始まりますが、UTF-8 として読めないバイトがあります。");
            return result;
        }
        if (text.startsWith(QChar::ByteOrderMark))
            text.remove(0, 1);
    } else if (decoder.hasError()) {
        // Code page 932 holds no U+FFFD of its own: one in the text is a byte it could not read.
        result.encoding = Encoding::CodePage932;
        text = CodePage932::decode(bytes);
        if (text.contains(QChar::ReplacementCharacter)) {
            result.error
                = QStringLiteral("UTF-8 としても Shift_JIS（コードページ 932）としても読めないバイトがあります。");
            return result;
        }
    }
    // A spreadsheet's JIS forms (〜 for ～) are the log's characters, as
    // typed ones are. Each is another character than the quotes, commas,
    // line breaks and guards that part the text, so the whole text is
    // converted at once, in place.
    MakeCodePage932Forms(text);
    CsvRows rows(text);
    if (!rows.next() || !isHeader(rows)) {
        result.error = QStringLiteral("1行目が見出し「%1」ではありません。").arg(header());
        return result;
    }
    // Each field is a part of the text, less quotes and guards: a text the
    // log can store whole needs no check of each field.
    const bool checkStorable = bool(FirstUnstorable(text));
    while (rows.next()) {
        if (isBlank(rows))
            continue;
        QString reason;
        if (auto line = lineOf(rows, reason, checkStorable))
            result.lines << std::move(*line);
        else if (++result.refusedCount <= KeptRefusedRows)
            result.refused << RefusedRow{rows.line(), reason};
    }
    return result;
}

Novelty PartByLog(const QStringList &read, const QStringList &log)
{
    // The set is made of the smaller side, mostly the file: a few rows read
    // beside years of entries cost one pass over the log, not a set of it.
    QSet<QStringView> held;
    QSet<QString> heldAsEarlierExports;
    if (log.size() <= read.size()) {
        held.reserve(log.size());
        for (const QString &line : log) {
            held.insert(line);
            if (QString readBack = asEarlierExportsReadBack(line); !readBack.isNull())
                heldAsEarlierExports.insert(std::move(readBack));
        }
    } else {
        QSet<QStringView> wanted;
        wanted.reserve(read.size());
        for (const QString &line : read)
            wanted.insert(line);
        for (const QString &line : log) {
            if (wanted.contains(line))
                held.insert(line);
            if (QString readBack = asEarlierExportsReadBack(line); !readBack.isNull() && wanted.contains(readBack))
                heldAsEarlierExports.insert(std::move(readBack));
        }
    }
    Novelty parted;
    for (const QString &line : read)
        (held.contains(line) || heldAsEarlierExports.contains(line) ? parted.known : parted.fresh) << line;
    return parted;
}

}  // namespace EntryCsv
