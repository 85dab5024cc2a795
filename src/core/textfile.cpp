#include "core/textfile.h"

#include "core/codepage932.h"
#include "core/fileaccess.h"

#include <QFile>
#include <QFileInfo>

#include <functional>

namespace {

// Files are read and written a block at a time, so that a large file is never
// held whole both as bytes and as text, and the codec is set up once a block
// rather than once a line.
constexpr qint64 BlockBytes = qint64(1) << 18;
constexpr qsizetype BlockChars = qsizetype(1) << 17;

qsizetype lastLineBreak(QByteArrayView bytes)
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

}  // namespace

TextFileContents ReadTextFile(const QString &path, qsizetype maxLines)
{
    TextFileContents result;
    auto fail = [&](FileError error) {
        result.fileError = error;
        result.error = error.message();
        return result;
    };
    QFile file;
    if (const FileError error = OpenRegularFile(file, path))
        return fail(error);
    if (file.size() > MaxDataFileBytes)
        return fail({FileError::TooLarge, path, 0});
    result.opened = true;

    // Trail bytes of code page 932 never take the values of CR or LF, so a
    // block cut after a line break decodes as it would within the whole file.
    QByteArray pending;
    qint64 total = 0;
    bool skipLF = false;
    FileError readError;
    for (;;) {
        QByteArray block;
        if ((readError = ReadBlock(file, BlockBytes, &block, path)))
            break;
        total += block.size();
        const bool atEnd = block.isEmpty();
        pending += block;
        if (maxLines >= 0 && result.lines.size() >= maxLines) {
            pending.clear();  // read on only to know that the file reads whole
        } else {
            // What was pending before this block held no line break, so only
            // the block is searched: a file without breaks still reads in
            // linear time.
            const qsizetype inBlock = lastLineBreak(block);
            const qsizetype cut = atEnd ? pending.size()
                : inBlock < 0           ? 0
                                        : pending.size() - block.size() + inBlock + 1;
            if (cut > 0) {
                splitLines(CodePage932::decode(QByteArrayView(pending).first(cut)), result.lines, maxLines, skipLF);
                pending.remove(0, cut);
            }
        }
        if (atEnd)
            break;
    }
    // Code page 932 has no U+FFFD: one in the text stands for bytes the codec
    // could not read. They are shown, and saved, as the geta mark, the
    // customary stand-in for a character that cannot be shown; the file
    // itself is set aside before the first save (OldFile::SetAside). What
    // was read before a read error is marked too: it is shown all the same.
    bool undecodable = false;
    for (QString &line : result.lines) {
        if (line.contains(QChar::ReplacementCharacter)) {
            line.replace(QChar::ReplacementCharacter, UndecodableMark);
            undecodable = true;
        }
    }
    if (readError)
        return fail(readError);
    if (file.size() > 0 && total < file.size())
        return fail({FileError::IoError, path, 0});
    if (undecodable)
        return fail({FileError::Undecodable, path, 0});
    result.complete = true;
    return result;
}

namespace {

// Encodes lines, each followed by CR LF, whole blocks of lines at a time,
// handing each block's bytes to sink. CR and LF are single bytes and every
// line's bytes end with a whole character, so this gives the bytes of each
// line encoded alone, and fails where one of them would. Stops, returning
// false, at a character code page 932 cannot store or when sink refuses.
bool encodeBlocks(const QStringList &lines, const std::function<bool(const QByteArray &)> &sink)
{
    QString block;
    auto flush = [&] {
        const auto bytes = CodePage932::encode(block);
        block.clear();
        return bytes && sink(*bytes);
    };
    for (const QString &line : lines) {
        block += line;
        block += QLatin1String("\r\n");
        if (block.size() >= BlockChars && !flush())
            return false;
    }
    return block.isEmpty() || flush();
}

}  // namespace

std::optional<QByteArray> EncodeLines(const QStringList &lines)
{
    QByteArray out;
    if (!encodeBlocks(lines, [&](const QByteArray &bytes) {
            out += bytes;
            return true;
        }))
        return std::nullopt;
    return out;
}

SaveResult SaveTextFile(const QString &path, const QStringList &lines, OldFile old)
{
    SaveResult result;
    auto fail = [&](FileError error) {
        result.fileError = error;
        result.error = error.message();
        return result;
    };
    // A file too large to have been read is no file the program knows.
    if (const QFileInfo old(path); old.isFile() && old.size() > MaxDataFileBytes)
        return fail({FileError::TooLarge, path, 0});
    FileReplacement file(path);
    if (const FileError error = file.open())
        return fail(error);
    if (old == OldFile::SetAside) {
        if (const FileError error = SetAsideUnreadable(path, &result.keptAs))
            return fail(error);
    }
    // Written block by block, so the encoded file is never held whole; the
    // old file is replaced only by the commit after the last block.
    FileError writeError;
    const bool written = encodeBlocks(lines, [&](const QByteArray &bytes) {
        writeError = file.write(bytes);
        return !writeError;
    });
    if (!written)
        return fail(writeError ? writeError : FileError{FileError::Unstorable, path, 0});
    if (const FileError error = file.commit()) {
        fail(error);
        // The data is still in the program: the next save writes it whole.
        if (error.kind == FileError::InUse)
            result.error += QStringLiteral("\n次に変更したときか終了するときに、もう一度保存します。");
        return result;
    }
    result.ok = true;
    return result;
}

bool FileHolds(const QString &path, const QByteArray &bytes)
{
    QFile file;
    if (OpenRegularFile(file, path) || file.size() != bytes.size())
        return false;
    return file.read(bytes.size() + 1) == bytes;
}
