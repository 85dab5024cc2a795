#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

// One line of the entry log: entry date, draw date, result and content joined
// by TAB characters. The content runs to the end of the line and may itself
// hold TABs.

enum class ResultCode { Won, Lost, Pending };

// The stored text of a result, two full-width characters so the list's
// columns line up.
QString ResultText(ResultCode result);

// The result a field names, by exact comparison; anything else is none.
std::optional<ResultCode> ParseResultCode(QStringView field);

// A result field as a word: 勝, 負 or まだ; a text that is none of the
// results as it is.
QString ResultWord(QStringView field);

struct EntryRecord {
    QString entryDate;
    QString drawDate;
    QString result;
    QString content;
    friend bool operator==(const EntryRecord &, const EntryRecord &) = default;
};

// CR, LF and the Unicode line and paragraph separators: what breaks a line
// of the log, so a field can never hold one.
bool IsLineBreak(QChar c);

// The four texts joined by single TABs. A record must stay one line and split
// back into the same four fields, so every line break (CR LF, CR, LF, U+2028,
// U+2029) in any field is stored as one space, and so is a TAB in the two
// dates. TABs in the content are kept.
QString ComposeRecord(QStringView entryDate, QStringView drawDate, ResultCode result, QStringView content);

// Splits at the first three TABs. A line with fewer leaves the missing fields
// empty; it never fails.
EntryRecord SplitRecord(QStringView line);

// The four fields as SplitRecord takes them apart, without copying.
struct RecordFieldViews {
    std::array<QStringView, 4> inOrder;  // entry date, draw date, result, content
    QStringView entryDate() const { return inOrder[0]; }
    QStringView drawDate() const { return inOrder[1]; }
    QStringView result() const { return inOrder[2]; }
    QStringView content() const { return inOrder[3]; }
};
RecordFieldViews RecordFields(QStringView line);

// A line as a screen reader says it, each field after its column's name:
// "応募日 24/01/07、抽選日 24/01/30、勝敗 勝、内容 旅行券". The marks for
// nothing entered (--/--/--, --) are said as なし, TABs as blanks.
QString SpokenRecord(QStringView line);

// The third field of a line (empty when there is none), without copying.
QStringView ResultField(QStringView line);
