#include "core/windows/cp932win.h"

#include "core/win32.h"

#include <climits>

namespace Cp932Win {
namespace {

constexpr UINT CodePage = 932;
constexpr wchar_t Replacement = 0xFFFD;

bool isTrailByte(unsigned char b)
{
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

// Converts strictly: false when any byte sequence is invalid or has no
// character (the system would otherwise put U+30FB there).
bool decodeStrict(std::string_view bytes, std::wstring *out)
{
    out->clear();
    if (bytes.empty())
        return true;
    if (bytes.size() > INT_MAX)
        return false;
    const int len = static_cast<int>(bytes.size());
    const int n = MultiByteToWideChar(CodePage, MB_ERR_INVALID_CHARS, bytes.data(), len, nullptr, 0);
    if (n <= 0)
        return false;
    out->resize(static_cast<std::size_t>(n));
    return MultiByteToWideChar(CodePage, MB_ERR_INVALID_CHARS, bytes.data(), len, out->data(), n) == n;
}

// One character's bytes (one, or a lead and a trail byte).
wchar_t decodeUnit(std::string_view unit)
{
    std::wstring ch;
    if (!decodeStrict(unit, &ch) || ch.size() != 1)
        return Replacement;
    return ch[0];
}

}  // namespace

std::wstring decode(std::string_view bytes)
{
    std::wstring text;
    if (decodeStrict(bytes, &text))
        return text;

    // Something is invalid: go through the characters one by one to find out
    // which.
    text.clear();
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        std::size_t len = 1;
        if (IsDBCSLeadByteEx(CodePage, b)) {
            if (i + 1 >= bytes.size() || !isTrailByte(static_cast<unsigned char>(bytes[i + 1]))) {
                // A lead byte without its trail: the next byte starts afresh.
                text.push_back(Replacement);
                ++i;
                continue;
            }
            len = 2;
        }
        text.push_back(decodeUnit(bytes.substr(i, len)));
        i += len;
    }
    return text;
}

std::optional<std::string> encode(std::wstring_view text)
{
    if (text.empty())
        return std::string();
    if (text.size() > INT_MAX)
        return std::nullopt;
    const int len = static_cast<int>(text.size());
    BOOL usedDefault = FALSE;
    const int n
        = WideCharToMultiByte(CodePage, WC_NO_BEST_FIT_CHARS, text.data(), len, nullptr, 0, nullptr, &usedDefault);
    if (n <= 0 || usedDefault)
        return std::nullopt;
    std::string bytes(static_cast<std::size_t>(n), '\0');
    if (WideCharToMultiByte(CodePage, WC_NO_BEST_FIT_CHARS, text.data(), len, bytes.data(), n, nullptr, &usedDefault)
            != n
        || usedDefault)
        return std::nullopt;
    // Whatever still does not read back as typed (a lone surrogate, a one-way
    // mapping) would change the data file behind the user's back.
    if (decode(bytes) != text)
        return std::nullopt;
    return bytes;
}

std::ptrdiff_t firstUnmappable(std::wstring_view text)
{
    if (encode(text))
        return -1;
    // Code page 932 has nothing beyond the BMP, so a surrogate pair fails at
    // its first unit, which is the index wanted.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!encode(text.substr(i, 1)))
            return static_cast<std::ptrdiff_t>(i);
    }
    return -1;
}

}  // namespace Cp932Win
