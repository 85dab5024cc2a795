#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The log as CSV for spreadsheets: UTF-8 with a byte order mark (so that
// spreadsheet programs on Japanese systems take it as UTF-8), CR LF, the
// header 応募日,抽選日,勝敗,内容, one entry a row. A field holding a comma,
// a double quote or a line break is quoted, its quotes doubled. Results are
// written as 勝, 負 and まだ.
namespace EntryCsv {

QString header();

QByteArray Write(const QStringList &lines);

// A row that could not become an entry, by the line of the file it starts on
// (the header is line 1) and why.
struct RefusedRow {
    int line = 0;
    QString reason;
    friend bool operator==(const RefusedRow &, const RefusedRow &) = default;
};

struct ReadResult {
    QString error;      // the file as a whole could not be read; nothing else is set
    QStringList lines;  // the entries read, as log lines, in file order
    QList<RefusedRow> refused;
};

// Reads such a CSV back. Empty dates become "--/--/--", an empty content
// "--" and an empty result まだ, as the editor stores them. A row is refused
// when it has other than four fields, a result that is none of 勝, 負, まだ
// (or the log's own result texts), a line break anywhere or a TAB in a date
// (a log line holds neither; a TAB in the content is kept, as the log keeps
// it), a character the log file cannot store, or an unclosed quote.
ReadResult Read(QByteArrayView bytes);

}  // namespace EntryCsv
