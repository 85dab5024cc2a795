#include "textfile.h"

#include "codepage932.h"

#include <QFile>
#include <QSaveFile>

namespace {

// Files are read and written a block at a time, so that a large file is never
// held twice over (as bytes and as text) and the codec is set up once a block
// rather than once a line.
constexpr qint64 BlockBytes = qint64(1) << 18;
constexpr qsizetype BlockChars = qsizetype(1) << 17;

qsizetype lastLineBreak(const QByteArray &bytes)
{
    for (qsizetype i = bytes.size() - 1; i >= 0; --i)
        if (bytes[i] == '\r' || bytes[i] == '\n')
            return i;
    return -1;
}

// Splits text into lines. A CR at the very end of text may be the first half
// of a CR LF split between two blocks: skipLF says to drop the LF that
// begins the next.
void splitLines(QStringView text, QStringList &lines, qsizetype maxLines, bool &skipLF)
{
    qsizetype start = 0;
    const qsizetype n = text.size();
    if (skipLF && n > 0 && text[0] == u'\n')
        start = 1;
    skipLF = false;
    while (start < n && (maxLines < 0 || lines.size() < maxLines)) {
        qsizetype end = start;
        while (end < n && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        lines.append(text.sliced(start, end - start).toString());
        if (end == n)
            break;
        if (text[end] == u'\r') {
            if (end + 1 == n)
                skipLF = true;
            else if (text[end + 1] == u'\n')
                ++end;
        }
        start = end + 1;
    }
}

} // namespace

TextFileContents ReadTextFile(const QString &path, qsizetype maxLines)
{
    TextFileContents result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = file.errorString();
        return result;
    }
    result.opened = true;

    // Trail bytes of code page 932 never take the values of CR or LF, so a
    // block cut after a line break decodes as it would within the whole file.
    QByteArray pending;
    qint64 total = 0;
    bool skipLF = false;
    for (;;) {
        const QByteArray block = file.read(BlockBytes);
        if (file.error() != QFileDevice::NoError)
            break;
        total += block.size();
        const bool atEnd = block.isEmpty();
        pending += block;
        if (maxLines >= 0 && result.lines.size() >= maxLines) {
            pending.clear();  // read on only to know that the file reads whole
        } else {
            const qsizetype cut = atEnd ? pending.size() : lastLineBreak(pending) + 1;
            if (cut > 0) {
                splitLines(CodePage932::decode(QByteArrayView(pending).first(cut)), result.lines, maxLines, skipLF);
                pending.remove(0, cut);
            }
        }
        if (atEnd)
            break;
    }
    if (file.error() != QFileDevice::NoError || (file.size() > 0 && total < file.size())) {
        result.error = file.errorString();
        result.lines.clear();
        return result;
    }
    result.complete = true;
    return result;
}

std::optional<QByteArray> EncodeLines(const QStringList &lines)
{
    // Whole blocks of lines at a time: CR and LF are single bytes and every
    // line's bytes end with a whole character, so this gives the bytes of
    // each line encoded alone, and fails where one of them would.
    QByteArray out;
    QString block;
    auto flush = [&] {
        const auto bytes = CodePage932::encode(block);
        if (!bytes)
            return false;
        out += *bytes;
        block.clear();
        return true;
    };
    for (const QString &line : lines) {
        block += line;
        block += QLatin1String("\r\n");
        if (block.size() >= BlockChars && !flush())
            return std::nullopt;
    }
    if (!block.isEmpty() && !flush())
        return std::nullopt;
    return out;
}

SaveResult SaveTextFile(const QString &path, const QStringList &lines,
                        QFileDevice::Permissions newFilePermissions)
{
    SaveResult result;
    const auto bytes = EncodeLines(lines);
    if (!bytes) {
        result.error = QStringLiteral("unstorable character");
        return result;
    }
    const bool existed = QFile::exists(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        result.error = file.errorString();
        return result;
    }
    if (!existed)
        file.setPermissions(newFilePermissions);
    if (file.write(*bytes) != bytes->size() || !file.commit()) {
        result.error = file.errorString();
        file.cancelWriting();
        return result;
    }
    result.ok = true;
    return result;
}
