#include "core/codepage932.h"

#include "core/codepage932table.h"

#include <array>
#include <memory>

// Microsoft's table (U+FF0D, U+FF5E, NEC and IBM extensions), not JIS
// Shift_JIS, read from a table of our own rather than through ICU, which a
// start would otherwise load (a megabyte) to read talvex.dat. Undecodable
// bytes read as U+FFFD: a lead byte with a trail byte whose code has no
// character as one, a lead byte before any other byte as one alone, the
// other byte being read afresh. A Windows build gets its own implementation
// of these functions, on the system's tables.

namespace CodePage932 {
namespace {

constexpr char16_t NoCharacter = 0;  // in the two-byte table
constexpr char16_t Undecodable = QChar::ReplacementCharacter;

// ASCII, the control codes included, and the half-width katakana A1-DF;
// 80, A0 and FD-FF are no character.
char16_t singleByte(unsigned char b)
{
    if (b < 0x80)
        return b;
    if (b >= 0xa1 && b <= 0xdf)
        return char16_t(0xff61 + (b - 0xa1));
    return Undecodable;
}

char16_t pairCharacter(int lead, int trail)
{
    return PairCharacters[lead * TrailBytes + trail];
}

// Where one character has several codes, the one Microsoft's encoder and
// ICU's write: JIS X 0208 first, then NEC's row 13, then IBM's extension,
// then NEC's copy of IBM's extension, then the rest.
std::array<int, LeadBytes> leadsByPreference()
{
    std::array<int, LeadBytes> order{};
    int n = 0;
    const auto add = [&](int from, int to) {
        for (int b = from; b <= to; ++b)
            order[n++] = leadIndex(b);
    };
    add(0x81, 0x84);
    add(0x88, 0x9f);
    add(0xe0, 0xea);
    add(0x87, 0x87);
    add(0xfa, 0xfc);
    add(0xed, 0xee);
    add(0x85, 0x86);
    add(0xeb, 0xec);
    add(0xef, 0xf9);
    return order;
}

// The code of each UTF-16 code unit, lead byte high, 0 for none; drawn once
// from the two-byte table, at the first encoding.
using CodeTable = std::array<unsigned short, 0x10000>;

std::unique_ptr<CodeTable> drawCodes()
{
    auto codes = std::make_unique<CodeTable>();
    for (const int lead : leadsByPreference()) {
        const int leadByte = lead < 31 ? 0x81 + lead : 0xe0 + (lead - 31);
        for (int trail = 0; trail < TrailBytes; ++trail) {
            const char16_t c = pairCharacter(lead, trail);
            const int trailByte = trail < 63 ? 0x40 + trail : 0x80 + (trail - 63);
            if (c != NoCharacter && !(*codes)[c])
                (*codes)[c] = static_cast<unsigned short>(leadByte << 8 | trailByte);
        }
    }
    return codes;
}

const CodeTable &codes()
{
    static const std::unique_ptr<CodeTable> drawn = drawCodes();
    return *drawn;
}

bool isSingleByte(char16_t c)
{
    return c < 0x80 || (c >= 0xff61 && c <= 0xff9f);
}

bool hasCode(char16_t c)
{
    return isSingleByte(c) || codes()[c];
}

}  // namespace

QString decode(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    qsizetype n = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        const int lead = leadIndex(b);
        if (lead < 0) {
            out[n++] = singleByte(b);
            continue;
        }
        const int trail = i + 1 < bytes.size() ? trailIndex(static_cast<unsigned char>(bytes[i + 1])) : -1;
        if (trail < 0) {
            out[n++] = Undecodable;
            continue;
        }
        const char16_t c = pairCharacter(lead, trail);
        out[n++] = c == NoCharacter ? Undecodable : c;
        ++i;
    }
    text.truncate(n);
    return text;
}

std::optional<QByteArray> encode(QStringView text)
{
    const CodeTable &table = codes();
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    char *out = bytes.data();
    qsizetype n = 0;
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (isSingleByte(c)) {
            out[n++] = char(c < 0x80 ? c : 0xa1 + (c - 0xff61));
            continue;
        }
        const unsigned short code = table[c];
        if (!code)
            return std::nullopt;
        out[n++] = char(code >> 8);
        out[n++] = char(code & 0xff);
    }
    bytes.truncate(n);
    return bytes;
}

qsizetype firstUnmappable(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!hasCode(text[i].unicode()))
            return i;
    return -1;
}

}  // namespace CodePage932
