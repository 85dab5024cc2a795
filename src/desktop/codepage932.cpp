#include "codepage932.h"

#include <QStringDecoder>
#include <QStringEncoder>

// ICU's "windows-31j" is Microsoft's table (U+FF0D, U+FF5E, NEC and IBM
// extensions), not JIS Shift_JIS. A Windows build without ICU gets its own
// implementation of these functions.

namespace CodePage932 {
namespace {
constexpr const char *IcuName = "windows-31j";
}

QString decode(QByteArrayView bytes)
{
    QStringDecoder decoder(IcuName, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (!decoder.hasError())
        return text;
    // ICU marks undecodable bytes with SUB, which is also what a real 0x1A
    // byte decodes to. That byte is never part of a two-byte character, so
    // the pieces between real ones are decoded apart and only their SUBs are
    // marks.
    QString marked;
    marked.reserve(text.size());
    qsizetype start = 0;
    while (start <= bytes.size()) {
        qsizetype end = bytes.indexOf('\x1a', start);
        if (end < 0)
            end = bytes.size();
        QStringDecoder piece(IcuName, QStringDecoder::Flag::Stateless);
        QString part = piece.decode(bytes.sliced(start, end - start));
        marked += part.replace(QChar(0x1a), QChar::ReplacementCharacter);
        if (end < bytes.size())
            marked += QChar(0x1a);
        start = end + 1;
    }
    return marked;
}

std::optional<QByteArray> encode(QStringView text)
{
    QStringEncoder encoder(IcuName, QStringEncoder::Flag::Stateless);
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        return std::nullopt;
    // A best-fit mapping (U+2212 to the full-width minus, say) is no error for
    // ICU, but would not read back as what was typed.
    if (decode(bytes) != text)
        return std::nullopt;
    return bytes;
}

qsizetype firstUnmappable(QStringView text)
{
    if (encode(text))
        return -1;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype len = (text[i].isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        if (!encode(text.mid(i, len)))
            return i;
        i += len;
    }
    return -1;
}

} // namespace CodePage932
