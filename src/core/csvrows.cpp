/*
 * Scans the text once, m_at and m_line carrying the position from one next() to the following one.
 * Each call gathers a row's fields as spans, copying only the quoted ones into m_unquoted, and
 * turns the spans into views when the row is complete. A line break at the text's end adds no
 * further row, while a blank line is a row with one empty field.
 */
#include "core/csvrows.h"

void CsvRows::skipLineBreak()
{
    if (m_text[m_at] == u'\r' && m_at + 1 < m_text.size() && m_text[m_at + 1] == u'\n')
        ++m_at;
    ++m_at;
    ++m_line;
}

bool CsvRows::next()
{
    const qsizetype n = m_text.size();
    if (m_at >= n)
        return false;
    m_rowLine = m_line;
    m_unclosed = false;
    m_unquoted.truncate(0);
    m_spans.clear();
    m_fields.clear();
    for (;;) {
        Span span;
        if (m_at < n && m_text[m_at] == u'"') {
            span.unquoted = true;
            span.from = m_unquoted.size();
            ++m_at;
            bool closed = false;
            while (m_at < n) {
                if (m_text[m_at] == u'"') {
                    if (m_at + 1 < n && m_text[m_at + 1] == u'"') {
                        m_unquoted += u'"';
                        m_at += 2;
                        continue;
                    }
                    ++m_at;
                    closed = true;
                    break;
                }
                const qsizetype from = m_at;
                // A break inside quotes is kept as written, CR LF in one piece, and still counts
                // towards m_line.
                if (lineBreakAt(m_at)) {
                    skipLineBreak();
                } else {
                    while (m_at < n && m_text[m_at] != u'"' && !lineBreakAt(m_at))
                        ++m_at;
                }
                m_unquoted += m_text.sliced(from, m_at - from);
            }
            m_unclosed = m_unclosed || !closed;
        }
        // Unquoted text, or what follows a closing quote, up to the field's end.
        const qsizetype from = m_at;
        while (m_at < n && m_text[m_at] != u',' && !lineBreakAt(m_at))
            ++m_at;
        if (span.unquoted) {
            m_unquoted += m_text.sliced(from, m_at - from);
            span.size = m_unquoted.size() - span.from;
        } else {
            span.from = from;
            span.size = m_at - from;
        }
        m_spans.append(span);
        // A comma opens another field even at the text's end: "a," gives two, the second empty.
        if (m_at < n && m_text[m_at] == u',') {
            ++m_at;
            continue;
        }
        if (m_at < n)
            skipLineBreak();
        break;
    }
    // Views are made only now because appending to m_unquoted can move its buffer, while offsets
    // stay good.
    for (const Span &span : m_spans)
        m_fields.append((span.unquoted ? QStringView(m_unquoted) : m_text).sliced(span.from, span.size));
    return true;
}
