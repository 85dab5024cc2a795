#pragma once

// Code page 932 through the Windows conversion functions, for Windows builds
// whose Qt has no ICU. Plain C++ so the mingw-w64 tests can run it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Cp932Win {

// Bytes that are not valid code page 932 decode to U+FFFD: a lead byte
// without a trail byte alone, a lead and trail pair with no character as one.
std::wstring decode(std::string_view bytes);

// The exact bytes, or nothing when a character has no exact code page 932
// form: no default character, no best-fit look-alike.
std::optional<std::string> encode(std::wstring_view text);

// Index (in UTF-16 units) of the first character that has no exact form,
// or -1 when the whole text has one.
std::ptrdiff_t firstUnmappable(std::wstring_view text);

}  // namespace Cp932Win
