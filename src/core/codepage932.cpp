#include "core/codepage932.h"

#include <QStringDecoder>
#include <QStringEncoder>

// ICU's "windows-31j" is Microsoft's table (U+FF0D, U+FF5E, NEC and IBM
// extensions), not JIS Shift_JIS, with two differences handled here: it
// swaps the control codes 0x1A, 0x1C and 0x7F as IBM's code page does, and it
// marks undecodable bytes with SUB, which a real 0x1A also is. These three
// bytes are never part of a two-byte character, so they are passed through
// as themselves and ICU sees only the pieces between them. A Windows build
// without ICU gets its own implementation of these functions.

namespace CodePage932 {
namespace {

constexpr const char *IcuName = "windows-31j";

bool isPassedThrough(char16_t c)
{
    return c == 0x1a || c == 0x1c || c == 0x7f;
}

bool isLeadByte(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9f) || (b >= 0xe0 && b <= 0xfc);
}

// Whether bytes end in the first half of a two-byte character, as a file cut
// off mid-character does. ICU drops such a byte without a word. No invalid
// trail byte is itself a lead byte, so pairing the bytes from the start
// finds the characters as ICU does.
bool endsInLeadByte(QByteArrayView bytes)
{
    qsizetype i = 0;
    while (i < bytes.size())
        i += isLeadByte(static_cast<unsigned char>(bytes[i])) ? 2 : 1;
    return i > bytes.size();
}

}  // namespace

QString decode(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size());
    qsizetype start = 0;
    while (start <= bytes.size()) {
        qsizetype end = start;
        while (end < bytes.size() && !isPassedThrough(static_cast<unsigned char>(bytes[end])))
            ++end;
        if (end > start) {
            QByteArrayView bytesOfPiece = bytes.sliced(start, end - start);
            const bool cutOff = endsInLeadByte(bytesOfPiece);
            if (cutOff)
                bytesOfPiece.chop(1);
            QStringDecoder decoder(IcuName, QStringDecoder::Flag::Stateless);
            QString piece = decoder.decode(bytesOfPiece);
            if (decoder.hasError())
                piece.replace(QChar(0x1a), QChar::ReplacementCharacter);
            text += piece;
            if (cutOff)
                text += QChar::ReplacementCharacter;
        }
        if (end < bytes.size())
            text += QChar(static_cast<unsigned char>(bytes[end]));
        start = end + 1;
    }
    return text;
}

std::optional<QByteArray> encode(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = start;
        while (end < text.size() && !isPassedThrough(text[end].unicode()))
            ++end;
        if (end > start) {
            QStringEncoder encoder(IcuName, QStringEncoder::Flag::Stateless);
            bytes += encoder.encode(text.sliced(start, end - start));
            if (encoder.hasError())
                return std::nullopt;
        }
        if (end < text.size())
            bytes += char(text[end].unicode());
        start = end + 1;
    }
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

}  // namespace CodePage932
