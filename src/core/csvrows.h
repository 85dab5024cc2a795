#pragma once

#include <QString>
#include <QStringView>
#include <QVarLengthArray>

// The rows of a CSV text by RFC 4180, one at a time: CR LF, a lone LF or a
// lone CR end a row outside quotes; inside quotes they belong to the field,
// and "" is one quote. What follows a closing quote, up to the next comma,
// is part of the field too. Each field is a view of the text, or of the
// row's own copy where quotes came out: a large file's fields cost no copy
// of their own, and the views hold until the next row is read.
class CsvRows {
public:
    explicit CsvRows(QStringView text) : m_text(text) {}

    // Reads the next row; false after the last one.
    bool next();

    const QVarLengthArray<QStringView, 4> &fields() const { return m_fields; }
    // The line of the text the row starts on, the first line being 1.
    int line() const { return m_rowLine; }
    // Whether its last quote was left open, so that it ran to the text's end.
    bool unclosed() const { return m_unclosed; }

private:
    bool lineBreakAt(qsizetype at) const { return m_text[at] == u'\r' || m_text[at] == u'\n'; }
    void skipLineBreak();

    // Where a field's text lies: in the text itself, or in m_unquoted.
    struct Span {
        bool unquoted = false;
        qsizetype from = 0;
        qsizetype size = 0;
    };

    QStringView m_text;
    qsizetype m_at = 0;
    int m_line = 1;
    int m_rowLine = 0;
    bool m_unclosed = false;
    QString m_unquoted;
    QVarLengthArray<Span, 4> m_spans;
    QVarLengthArray<QStringView, 4> m_fields;
};
