#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The log as CSV for spreadsheets: UTF-8 with a byte order mark (so that
// spreadsheet programs on Japanese systems take it as UTF-8), CR LF, the
// header 応募日,抽選日,勝敗,内容, one entry a row. A field holding a comma,
// a double quote or a line break is quoted, its quotes doubled. Results are
// written as 勝, 負 and まだ; dates in the editor's form with their
// four-digit year (2024/01/07), which no spreadsheet reads as another date.
// A field a spreadsheet would take for a formula (starting with =, +, -, @,
// TAB or CR) or read as a value of its own (00123 as the number 123, 1/7 as
// a date: SpreadsheetsReadAsValue) is written quoted with a ' before it, so
// that it shows as text, and so is a date in any other form (24/1/7,
// 1997/09/25); reading takes that ' off again, so that an export reads back
// as the very lines it was written from.
namespace EntryCsv {

QString header();

QByteArray Write(const QStringList &lines);

// How the bytes of a file were read.
enum class Encoding {
    Utf8WithByteOrderMark,
    Utf8,
    CodePage932,  // what Japanese spreadsheets write by default (Shift_JIS)
};

// "UTF-8", "Shift_JIS（コードページ 932）": as the user is told.
QString EncodingName(Encoding encoding);

// A row that could not become an entry, by the line of the file it starts on
// (the header is line 1) and why.
struct RefusedRow {
    int line = 0;
    QString reason;
    friend bool operator==(const RefusedRow &, const RefusedRow &) = default;
};

// The refused rows kept with their reasons, the first of a file: a file a
// spreadsheet saved may have a million rows refused for one reason, and
// their texts would take more memory than the file.
constexpr qsizetype KeptRefusedRows = 1000;

struct ReadResult {
    QString error;  // the file as a whole could not be read; nothing else is set
    Encoding encoding = Encoding::Utf8;
    QStringList lines;           // the entries read, as log lines, in file order
    QList<RefusedRow> refused;   // the first KeptRefusedRows refused rows
    qsizetype refusedCount = 0;  // all of them
};

// Reads such a CSV back, also as a spreadsheet saved it again: a byte order
// mark or bytes that are valid UTF-8 are read as UTF-8, anything else as
// code page 932. Empty dates become "--/--/--", an empty content "--" and an
// empty result まだ, as the editor stores them; a date with a four-digit year
// (yyyy/mm/dd, yyyy/m/d, yyyy-mm-dd) is stored as the editor writes it,
// yy/mm/dd, within 1970-2069, and a guarded one as it is. A row is refused when it has other than four
// fields, a result that is none of 勝, 負, まだ (or the log's own result
// texts), a date with a month and day but no year, a line break anywhere or
// a TAB in a date (a log line holds neither; a TAB in the content is kept,
// as the log keeps it), a character the log file cannot store, or an
// unclosed quote. A row of nothing but empty or blank fields (",,,", as
// spreadsheets write an empty row) is no entry and is passed over.
ReadResult Read(QByteArrayView bytes);

// The entries read, parted into those the log does not hold yet and those
// it already holds (the same four fields), each in file order. An entry
// with a date in the editor's form is held, too, by a line that has the
// same day in another form (24/1/7, 2024/01/07) and the rest alike: earlier
// exports wrote such a date with its four-digit year, which reads back in
// the editor's form, so that reading such a file again does not double the
// log. A line read with a date in another form is held by that form only.
struct Novelty {
    QStringList fresh;
    QStringList known;
};
Novelty PartByLog(const QStringList &read, const QStringList &log);

}  // namespace EntryCsv
