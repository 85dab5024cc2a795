/*
 * Reads and edits settings text in the INI format of QSettings while leaving the lines it does not
 * touch byte for byte as they were. parse() cuts the text into Line records that hold the raw
 * bytes along with the section and key found in them, and text() joins those bytes again. value()
 * decodes a line only when it is asked for; setValue() and remove() change the list of lines. New
 * lines end in m_lineEnd, which the constructor picks from the text it is given.
 */
#include "core/initext.h"

#include <QDataStream>
#include <QIODevice>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t';
}

// Gives -1 for anything but a hex digit; callers test the sign to find where a number ends.
int hexValue(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

// A key or section name as written: letters, digits, "-", "_" and "."
// as they are, "/" as "\", other characters as %XX or %UXXXX.
QByteArray escapedKey(const QString &key)
{
    // "a b/c" becomes "a%20b\c" and "あ" becomes "%U3042". The loop goes by UTF-16 units, so a
    // character beyond U+FFFF is written as two %U groups.
    QByteArray out;
    for (const QChar c : key) {
        const char16_t u = c.unicode();
        if (u == u'/')
            out += '\\';
        else if ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'-'
                 || u == u'_' || u == u'.')
            out += char(u);
        else if (u <= 0xFF)
            out += '%' + QByteArray::number(u, 16).toUpper().rightJustified(2, '0');
        else
            out += "%U" + QByteArray::number(u, 16).toUpper().rightJustified(4, '0');
    }
    return out;
}

QString unescapedKey(QByteArrayView text)
{
    // Trimmed before decoding, so that a space written as %20 at either end survives.
    const QString in = QString::fromUtf8(text).trimmed();
    QString out;
    for (qsizetype i = 0; i < in.size(); ++i) {
        const QChar c = in[i];
        if (c == u'\\') {
            out += u'/';
            continue;
        }
        if (c == u'%') {
            const bool wide = i + 1 < in.size() && in[i + 1] == u'U';
            const qsizetype digits = wide ? 4 : 2;
            const qsizetype from = i + (wide ? 2 : 1);
            int code = 0;
            // An escape that is cut short or holds a non-hex character is no error: the "%" is
            // then kept as an ordinary character, and "50%" stays "50%".
            bool ok = from + digits <= in.size();
            for (qsizetype d = 0; ok && d < digits; ++d) {
                const int v = hexValue(in[from + d]);
                ok = v >= 0;
                code = code * 16 + v;
            }
            if (ok) {
                out += QChar(char16_t(code));
                // Left on the last digit, since the loop's own step moves past it.
                i = from + digits - 1;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// A value's text: a string, or a list where commas stand outside quotes;
// quotes and backslash escapes as C has them; spaces around an unquoted
// part and a comment after an unquoted ";" are not part of it.
struct Unescaped {
    QStringList parts;
    bool isList = false;
};

Unescaped unescapedValue(const QString &in)
{
    // Example: the text "a b" in quotes, then a blank, a comma, c and ; note gives the parts "a b"
    // and "c". The blank after the closing quote is added to current but not counted in kept, so
    // endPart() cuts it off; the semicolon ends the loop.
    Unescaped out;
    QString current;
    qsizetype kept = 0;  // current's length up to its last quoted or non-space character
    bool quoted = false;
    bool started = false;  // leading spaces of a part are skipped
    auto endPart = [&] {
        current.truncate(kept);
        out.parts << current;
        current.clear();
        kept = 0;
        started = false;
    };
    for (qsizetype i = 0; i < in.size(); ++i) {
        const QChar c = in[i];
        if (c == u'"') {
            quoted = !quoted;
            started = true;
            // Blanks before a quote are kept from here on, even if the quotes hold nothing.
            kept = current.size();
            continue;
        }
        // A backslash that is the very last character has nothing to escape and is taken as it
        // stands.
        if (c == u'\\' && i + 1 < in.size()) {
            const QChar e = in[++i];
            started = true;
            switch (e.unicode()) {
            case u'a': current += u'\a'; break;
            case u'b': current += u'\b'; break;
            case u'f': current += u'\f'; break;
            case u'n': current += u'\n'; break;
            case u'r': current += u'\r'; break;
            case u't': current += u'\t'; break;
            case u'v': current += u'\v'; break;
            case u'\n':
            case u'\r':
                // A line continued: the break is no part of the value.
                if (i + 1 < in.size() && (in[i + 1] == u'\n' || in[i + 1] == u'\r') && in[i + 1] != e)
                    ++i;
                break;
            case u'x': {
                // Takes as many hex digits as follow, with no limit of two; beyond four, the low
                // 16 bits remain. escapedString() has to allow for this.
                char16_t code = 0;
                while (i + 1 < in.size() && hexValue(in[i + 1]) >= 0)
                    code = char16_t(code * 16 + hexValue(in[++i]));
                current += QChar(code);
                break;
            }
            default:
                if (e >= u'0' && e <= u'7') {
                    // Octal digits are likewise read to the end of their run: \101 is 1 * 64 + 0 *
                    // 8 + 1 = 65, "A".
                    char16_t code = char16_t(e.unicode() - u'0');
                    while (i + 1 < in.size() && in[i + 1] >= u'0' && in[i + 1] <= u'7')
                        code = char16_t(code * 8 + (in[++i].unicode() - u'0'));
                    current += QChar(code);
                } else {
                    current += e;  // \" \' \? \\ and any other
                }
            }
            kept = current.size();
            continue;
        }
        if (!quoted && c == u',') {
            out.isList = true;
            endPart();
            continue;
        }
        if (!quoted && c == u';')
            break;
        if (!quoted && (c == u' ' || c == u'\t')) {
            if (started)
                current += c;
            continue;
        }
        started = true;
        current += c;
        kept = current.size();
    }
    // The last part has no comma to end it. This also means there is at least one part, an empty
    // one for an empty text.
    endPart();
    return out;
}

std::optional<QList<int>> numbersIn(const QString &text, const QString &prefix, int count)
{
    // The prefix includes the opening parenthesis: "@Rect(1 2 30 40)" with "@Rect(" and 4 gives 1,
    // 2, 30, 40. A wrong count or a part that is no number gives nullopt, and typedValue() then
    // goes on to its other forms.
    if (!text.startsWith(prefix) || !text.endsWith(u')'))
        return std::nullopt;
    const QStringList parts = text.mid(prefix.size(), text.size() - prefix.size() - 1).split(u' ', Qt::SkipEmptyParts);
    if (parts.size() != count)
        return std::nullopt;
    QList<int> numbers;
    for (const QString &part : parts) {
        bool ok = false;
        numbers << part.toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    return numbers;
}

// The "@Type(...)" forms QSettings writes for what is not plain text.
QVariant typedValue(const QString &text)
{
    if (!text.startsWith(u'@'))
        return text;
    // A doubled "@" marks plain text that starts with one: "@@home" is "@home". This has to be
    // tested before the typed forms.
    if (text.startsWith(u"@@"))
        return text.mid(1);
    if (const auto n = numbersIn(text, QStringLiteral("@Rect("), 4))
        return QRect((*n)[0], (*n)[1], (*n)[2], (*n)[3]);
    if (const auto n = numbersIn(text, QStringLiteral("@Size("), 2))
        return QSize((*n)[0], (*n)[1]);
    if (const auto n = numbersIn(text, QStringLiteral("@Point("), 2))
        return QPoint((*n)[0], (*n)[1]);
    if (text == u"@Invalid()")
        return {};
    // The prefix is 11 characters long, 12 with the closing parenthesis. Latin-1 turns each
    // character up to U+00FF back into one byte.
    if (text.startsWith(u"@ByteArray(") && text.endsWith(u')'))
        return text.mid(11, text.size() - 12).toLatin1();
    if (text.startsWith(u"@Variant(") && text.endsWith(u')')) {
        QByteArray bytes = text.mid(9, text.size() - 10).toLatin1();
        QDataStream stream(&bytes, QIODevice::ReadOnly);
        // The stream version has to be the one the bytes were written with, as the layout of some
        // types differs between versions.
        stream.setVersion(QDataStream::Qt_4_0);
        QVariant value;
        stream >> value;
        return value;
    }
    // An "@" form not known here is handed back as plain text.
    return text;
}

bool isHexDigit(char16_t u)
{
    return hexValue(QChar(u)) >= 0;
}

// Text as QSettings reads it back: quoted where it starts or ends with a
// space or holds a comma, a semicolon or "="; escapes for backslashes,
// quotes and control characters; "@" doubled at the start.
QByteArray escapedString(const QString &text)
{
    const bool quote = text.startsWith(u' ') || text.endsWith(u' ') || text.startsWith(u'\t') || text.endsWith(u'\t')
        || text.contains(u',') || text.contains(u';') || text.contains(u'=');
    QByteArray out;
    if (quote)
        out += '"';
    if (text.startsWith(u'@'))
        out += '@';
    bool afterHexEscape = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        // Example: U+0001 followed by "b" is written \x1\x62, because \x1b would be read back as
        // the single character U+001B.
        const bool hexEscape = u < 0x20 || u == 0x7F || (afterHexEscape && isHexDigit(u));
        // Cleared before the switch, whose cases leave the round early: after \n or \" a hex digit
        // can stand as it is.
        afterHexEscape = false;
        switch (u) {
        case u'\\': out += "\\\\"; continue;
        case u'"': out += "\\\""; continue;
        case u'\n': out += "\\n"; continue;
        case u'\r': out += "\\r"; continue;
        case u'\t': out += "\\t"; continue;
        default: break;
        }
        if (hexEscape) {
            // A hex digit right after is escaped too: it would read as part of the number.
            out += "\\x" + QByteArray::number(u, 16);
            afterHexEscape = true;
            continue;
        }
        // Both halves of a surrogate pair are converted together, since one half alone has no
        // UTF-8 form.
        if (text[i].isHighSurrogate() && i + 1 < text.size()) {
            out += QStringView(text).mid(i, 2).toUtf8();
            ++i;
            continue;
        }
        out += QString(QChar(u)).toUtf8();
    }
    if (quote)
        out += '"';
    return out;
}

// Nullopt marks a type that cannot be written here, such as a double or a list, although value()
// can return lists. canStore() and setValue() both rely on this answer, so a new type is added in
// this one place, with its reading side in typedValue().
std::optional<QByteArray> valueText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool: return QByteArray(value.toBool() ? "true" : "false");
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong: return QByteArray::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong: return QByteArray::number(value.toULongLong());
    case QMetaType::QString: return escapedString(value.toString());
    case QMetaType::QRect: {
        const QRect r = value.toRect();
        return "@Rect(" + QByteArray::number(r.x()) + ' ' + QByteArray::number(r.y()) + ' '
            + QByteArray::number(r.width()) + ' ' + QByteArray::number(r.height()) + ')';
    }
    case QMetaType::QSize: {
        const QSize s = value.toSize();
        return "@Size(" + QByteArray::number(s.width()) + ' ' + QByteArray::number(s.height()) + ')';
    }
    case QMetaType::QPoint: {
        const QPoint p = value.toPoint();
        return "@Point(" + QByteArray::number(p.x()) + ' ' + QByteArray::number(p.y()) + ')';
    }
    default: return std::nullopt;
    }
}

QString sectionOf(const QString &key)
{
    // The first slash parts section from name: "a/b/c" is "b/c" in section "a". A key without a
    // slash belongs to the root section, whose name is empty.
    const qsizetype slash = key.indexOf(u'/');
    return slash < 0 ? QString() : key.left(slash);
}

QString nameOf(const QString &key)
{
    // Without a slash indexOf() gives -1, so the whole key is the name.
    return key.mid(key.indexOf(u'/') + 1);
}

}  // namespace

IniText::IniText(const QByteArray &text)
{
    parse(text);
#ifdef Q_OS_WIN
    // Text that has bare LF and no CR LF keeps LF; anything else, an empty text included, gets CR
    // LF.
    m_lineEnd = text.contains('\n') && !text.contains("\r\n") ? "\n" : "\r\n";
#else
    // One CR LF anywhere in the text is enough to choose it; an empty text gets LF.
    m_lineEnd = text.contains("\r\n") ? "\r\n" : "\n";
#endif
}

// Logical lines as QSettings reads them: a backslash carries on over a line
// break, and so does a quoted part.
void IniText::parse(const QByteArray &text)
{
    QString section;
    const qsizetype n = text.size();
    qsizetype i = 0;
    // A byte order mark, as Notepad writes before UTF-8, is kept as it is.
    if (text.startsWith("\xEF\xBB\xBF")) {
        m_lines << Line{text.left(3), {}, {}, {}, false};
        i = 3;
    }
    while (i < n) {
        const qsizetype start = i;
        qsizetype first = i;
        while (first < n && isSpace(text[first]))
            ++first;
        // In a comment, quotes and backslashes mean nothing. Otherwise a single quote mark in one
        // would draw the following lines into it.
        const bool comment = first < n && (text[first] == ';' || text[first] == '#');
        bool quoted = false;
        qsizetype equals = -1;
        qsizetype j = first;
        while (j < n) {
            const char c = text[j];
            if ((c == '\n' || c == '\r') && (comment || !quoted))
                break;
            if (c == '\\' && !comment) {
                // The character after a backslash is skipped unseen, so an escaped quote does not
                // toggle quoted and an escaped line break does not end the line. A CR LF pair
                // counts as one break. At the end of the text j may pass n, which is put right
                // after the loop.
                j += 2;
                if (j < n && ((text[j - 1] == '\r' && text[j] == '\n') || (text[j - 1] == '\n' && text[j] == '\r')))
                    ++j;
                continue;
            }
            if (c == '"' && !comment)
                quoted = !quoted;
            else if (c == '=' && equals < 0)
                equals = j;
            ++j;
        }
        j = std::min(j, n);
        const qsizetype contentEnd = j;
        if (j < n && text[j] == '\r')
            ++j;
        // An LF is taken if it is the break itself or completes a CR LF. Every byte thus lands in
        // some line, which text() depends on.
        if (j < n && text[j] == '\n' && (j == contentEnd || text[j - 1] == '\r'))
            ++j;
        Line line;
        line.bytes = text.mid(start, j - start);
        const QByteArrayView content(text.constData() + first, contentEnd - first);
        // Blank lines and comments are stored as well, with a section but without a key.
        if (!comment && !content.trimmed().isEmpty()) {
            if (content.startsWith('[')) {
                const qsizetype close = content.indexOf(']');
                // Without a closing bracket the rest of the line serves as the name, and the text
                // is marked as not well formed.
                if (close < 0)
                    m_wellFormed = false;
                const QString name = unescapedKey(content.sliced(1, (close < 0 ? content.size() : close) - 1));
                // Keys under [General] carry no section prefix; a section really called General is
                // written [%General]. Its "%" gets through unescapedKey() because "Ge" is no hex
                // number.
                section = name.compare(u"General", Qt::CaseInsensitive) == 0 ? QString()
                    : name.compare(u"%General", Qt::CaseInsensitive) == 0    ? QStringLiteral("General")
                                                                             : name;
                line.header = true;
                line.name = section;
            } else if (equals < 0) {
                m_wellFormed = false;
            } else {
                line.name = unescapedKey(QByteArrayView(text.constData() + first, equals - first));
                line.key = section.isEmpty() ? line.name : section + u'/' + line.name;
            }
        }
        line.section = section;
        m_lines << line;
        i = j;
    }
}

QVariant IniText::value(const QString &key) const
{
    // Searched from the end, so that of several lines with the same key the last one counts.
    // setValue() keeps to the same rule.
    for (auto line = m_lines.crbegin(); line != m_lines.crend(); ++line) {
        if (line->key != key)
            continue;
        const QByteArray &bytes = line->bytes;
        qsizetype equals = bytes.indexOf('=');
        qsizetype end = bytes.size();
        // The line break is not part of the value. The bound stops the loop right after "=" when
        // the value is empty.
        while (end > equals + 1 && (bytes[end - 1] == '\n' || bytes[end - 1] == '\r'))
            --end;
        const Unescaped text = unescapedValue(QString::fromUtf8(bytes.mid(equals + 1, end - equals - 1)));
        if (!text.isList)
            return typedValue(text.parts.value(0));
        QStringList parts = text.parts;
        // "a," is a list of one: the last empty part only ends it.
        if (parts.size() > 1 && parts.last().isEmpty())
            parts.removeLast();
        // In a list only the doubled "@" is undone; the parts stay strings and do not go through
        // typedValue().
        for (QString &part : parts)
            if (part.startsWith(u"@@"))
                part.remove(0, 1);
        return parts;
    }
    return {};
}

bool IniText::canStore(const QVariant &value)
{
    return valueText(value).has_value();
}

QByteArray IniText::keyLine(const QString &name, const QByteArray &value) const
{
    return escapedKey(name) + '=' + value + m_lineEnd;
}

bool IniText::setValue(const QString &key, const QVariant &value)
{
    const std::optional<QByteArray> text = valueText(value);
    if (!text || key.isEmpty())
        return false;
    const QString section = sectionOf(key);
    const QString name = nameOf(key);
    // The last line of the key is the one read: it takes the new value, and
    // any earlier ones go.
    qsizetype at = -1;
    // Going backwards, a removal does not shift the lines still to be visited. It may shift the
    // line already rewritten, so at serves only to tell that the key was found.
    for (qsizetype i = m_lines.size() - 1; i >= 0; --i) {
        if (m_lines[i].key != key)
            continue;
        if (at < 0) {
            Line &line = m_lines[i];
            // A last line without a line break stays without one.
            const bool ended = line.bytes.endsWith('\n') || line.bytes.endsWith('\r');
            line.bytes = keyLine(name, *text);
            if (!ended)
                line.bytes.chop(m_lineEnd.size());
            at = i;
        } else {
            m_lines.removeAt(i);
        }
    }
    if (at >= 0)
        return true;

    Line line;
    line.section = section;
    line.name = name;
    line.key = key;
    line.bytes = keyLine(name, *text);
    // An unfinished last line is ended first, or the new line would run on from it.
    if (!m_lines.isEmpty() && !m_lines.last().bytes.endsWith('\n') && !m_lines.last().bytes.endsWith('\r'))
        m_lines.last().bytes += m_lineEnd;
    // In the section, before the first key that comes after it by name, or
    // after the section's last key.
    qsizetype header = -1;
    for (qsizetype i = 0; i < m_lines.size() && header < 0; ++i)
        if (m_lines[i].header && m_lines[i].name == section)
            header = i;
    // Root keys may stand at the top without any [General] line. header is then -1, and the search
    // below starts from the first line.
    const bool rootKeys = std::any_of(m_lines.begin(), m_lines.end(),
                                      [](const Line &l) { return !l.key.isEmpty() && l.section.isEmpty(); });
    if (header >= 0 || (section.isEmpty() && rootKeys)) {
        qsizetype insertAt = header + 1;
        for (qsizetype i = header + 1; i < m_lines.size() && !m_lines[i].header; ++i) {
            if (m_lines[i].key.isEmpty())
                continue;
            if (m_lines[i].name > name)
                break;
            // The place is right after the last key that sorts before the new one, not right
            // before the next. With keys a and c and a comment above c, a new b goes after a, and
            // the comment stays with c.
            insertAt = i + 1;
        }
        m_lines.insert(insertAt, line);
        return true;
    }
    // A new section, before the first that comes after it by name.
    Line head;
    head.header = true;
    head.section = head.name = section;
    head.bytes = '[' + (section.isEmpty() ? QByteArray("General") : escapedKey(section)) + ']' + m_lineEnd;
    Line blank;
    blank.section = section;
    blank.bytes = m_lineEnd;
    qsizetype insertAt = m_lines.size();
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        // The root section goes before the first header there is; others are placed by name,
        // compared by code unit, so "Z" comes before "a".
        if (m_lines[i].header && (section.isEmpty() || m_lines[i].name > section)) {
            insertAt = i;
            break;
        }
    }
    if (insertAt < m_lines.size()) {
        // Each insertion pushes the earlier ones down, so this reverse order yields header, key
        // line, blank line.
        m_lines.insert(insertAt, blank);
        m_lines.insert(insertAt, line);
        m_lines.insert(insertAt, head);
    } else {
        // At the end of the text the blank line goes in front instead, and an empty text needs
        // none.
        if (!m_lines.isEmpty())
            m_lines << Line{m_lineEnd, m_lines.last().section, {}, {}, false};
        m_lines << head << line;
    }
    return true;
}

void IniText::remove(const QString &key)
{
    // All lines with the key go, since value() would otherwise find an earlier duplicate. A
    // section that was already empty is left alone when nothing was removed.
    const auto removed = m_lines.removeIf([&](const Line &line) { return line.key == key; });
    if (removed > 0)
        dropEmptySection(sectionOf(key));
}

// A section left with nothing but blank lines goes with them.
void IniText::dropEmptySection(const QString &section)
{
    qsizetype header = -1;
    for (qsizetype i = 0; i < m_lines.size() && header < 0; ++i)
        if (m_lines[i].header && m_lines[i].name == section)
            header = i;
    if (header < 0)
        return;
    qsizetype end = header + 1;
    while (end < m_lines.size() && !m_lines[end].header) {
        // A key or a comment still in the section keeps it in place.
        if (!m_lines[end].bytes.trimmed().isEmpty())
            return;
        ++end;
    }
    // From here on header is the index of whatever followed the section; if it equals the size,
    // the section was the last one. Elsewhere the blank line before it still parts its neighbours.
    m_lines.remove(header, end - header);
    // The blank line that parted it from the section before goes too.
    if (header > 0 && header == m_lines.size() && m_lines[header - 1].bytes.trimmed().isEmpty())
        m_lines.removeLast();
}

QByteArray IniText::text() const
{
    QByteArray out;
    for (const Line &line : m_lines)
        out += line.bytes;
    return out;
}
