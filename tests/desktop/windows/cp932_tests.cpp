#include "check.h"
#include "core/windows/cp932win.h"

#include <optional>
#include <string>

namespace {

struct Exact {
    const char *name;
    std::wstring text;
    std::string bytes;
};

// Characters with one exact code page 932 form, the data files' daily fare.
const Exact exactCases[] = {
    {"empty", L"", ""},
    {"ASCII", L"Talvex 123 \\~", "Talvex 123 \\~"},
    {"address", L"東京都千代田区１－２",
     "\x93\x8C\x8B\x9E\x93\x73\x90\xE7\x91\xE3\x93\x63\x8B\xE6\x82\x50\x81\x7C\x82\x51"},
    {"full-width minus twice", L"－－", "\x81\x7C\x81\x7C"},
    {"postal mark", L"〒", "\x81\xA7"},
    {"full-width tilde", L"\uFF5E", "\x81\x60"},
    {"ideographic space", L"\u3000", "\x81\x40"},
    {"katakana middle dot", L"\u30FB", "\x81\x45"},
    {"half-width katakana", L"\uFF71", "\xB1"},
    {"NEC circled one", L"\u2460", "\x87\x40"},
    {"IBM extension", L"\u9AD9", "\xFB\xFC"},
    {"tab and newline", L"a\tb\r\n", "a\tb\r\n"},
    // Where Microsoft's table differs from JIS: full-width forms, NEC and IBM rows.
    {"Microsoft forms", L"－～∥￠￡￢①Ⅰ㈱髙　",
     "\x81\x7C\x81\x60\x81\x61\x81\x91\x81\x92\x81\xCA\x87\x40\x87\x54\x87\x8A\xFB\xFC\x81\x40"},
};

// Characters that code page 932 has no exact form for. Most have a best-fit
// look-alike that would quietly change the text.
const std::wstring unmappable[] = {
    L"\u00A5",      // yen sign: best fit is the backslash byte
    L"\u2212",      // minus sign: best fit is the full-width minus
    L"\u301C",      // wave dash: best fit is the full-width tilde
    L"\u00E9",      // e acute
    L"\U0001F600",  // outside the BMP
    L"\xD800",      // lone high surrogate
    L"東京\u00A5",  // one bad character spoils the whole text
};

void testEncodeExact()
{
    for (const Exact &c : exactCases) {
        const std::optional<std::string> bytes = Cp932Win::encode(c.text);
        Check::that(bytes.has_value(), std::string("encode ") + c.name);
        if (bytes)
            Check::equal(*bytes, c.bytes, std::string("encode ") + c.name);
        Check::equal(Cp932Win::decode(c.bytes), c.text, std::string("decode ") + c.name);
        Check::that(Cp932Win::firstUnmappable(c.text) == -1, std::string("all mappable: ") + c.name);
    }
}

void testEncodeRefuses()
{
    for (const std::wstring &text : unmappable) {
        const std::optional<std::string> bytes = Cp932Win::encode(text);
        Check::that(!bytes, "encode refuses " + Check::units(text), bytes ? "got " + Check::bytes(*bytes) : "");
    }
}

void testFirstUnmappable()
{
    const struct {
        std::wstring text;
        std::ptrdiff_t index;
    } cases[] = {
        {L"\u2212", 0},   {L"東\u00A5京", 1},         {L"ab\U0001F600c", 2},  // the high surrogate's index
        {L"〒\xD800", 1}, {L"１－２\u00E9\u00A5", 3},
    };
    for (const auto &c : cases) {
        const std::ptrdiff_t got = Cp932Win::firstUnmappable(c.text);
        Check::that(got == c.index, "first unmappable in " + Check::units(c.text),
                    "got " + std::to_string(got) + ", expected " + std::to_string(c.index));
    }
}

void testDecodeInvalid()
{
    const struct {
        const char *name;
        std::string bytes;
        std::wstring text;
    } cases[] = {
        {"lead byte at the end", "A\x81", L"A\uFFFD"},
        {"lead byte alone", "\x81", L"\uFFFD"},
        {"lead byte after a pair", "\x88\xEA\xE0", L"\u4E00\uFFFD"},
        {"lead byte before a space", "\x81 B", L"\uFFFD B"},
        {"lead byte before DEL", "\x81\x7F\x82\xA0", L"\uFFFD\x7F\u3042"},
        {"unassigned pair",
         "A\x85\x40"
         "B",
         L"A\uFFFDB"},
        // U+30FB is what the system puts for a missing character, and a real one.
        {"middle dot beside an unassigned pair", "\x81\x45\x85\x40", L"\u30FB\uFFFD"},
        // Several byte pairs share a character; each decodes, one encodes.
        {"NEC and IBM forms", "\x87\x90\x81\xE0\xED\x40\xFA\x5C", L"\u2252\u2252\u7E8A\u7E8A"},
        {"embedded NUL", std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
    };
    for (const auto &c : cases)
        Check::equal(Cp932Win::decode(c.bytes), c.text, std::string("decode ") + c.name);

    const std::optional<std::string> shared = Cp932Win::encode(L"\u2252\u7E8A");
    Check::that(shared.has_value(), "encode shared characters");
    if (shared)
        Check::equal(*shared, "\x81\xE0\xFA\x5C", "encode shared characters");
}

}  // namespace

void runCodePage932Tests()
{
    testEncodeExact();
    testEncodeRefuses();
    testFirstUnmappable();
    testDecodeInvalid();
}
