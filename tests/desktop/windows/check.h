/*
 * Counts checks and prints the failed ones, with both values spelled out as code units or bytes. A
 * failed check does not stop the test, so callers must guard whatever depends on it themselves.
 */
#pragma once

// A minimal checker for the Windows test program: no test framework is
// available to the cross compiler.

#include <cstdio>
#include <string>
#include <string_view>

namespace Check {

// Being inline, the counters are shared by all source files that include this header.
inline int passed = 0;
inline int failed = 0;

// "U+6771 U+4EAC": printable whatever the console's code page.
inline std::string units(std::wstring_view text)
{
    std::string out;
    char buf[16];
    for (wchar_t c : text) {
        std::snprintf(buf, sizeof buf, "%sU+%04X", out.empty() ? "" : " ", static_cast<unsigned>(c));
        out += buf;
    }
    return out.empty() ? "(empty)" : out;
}

inline std::string bytes(std::string_view data)
{
    std::string out;
    char buf[8];
    for (char c : data) {
        // Without the cast a signed char such as 0x81 would widen to FFFFFF81.
        std::snprintf(buf, sizeof buf, "%s%02X", out.empty() ? "" : " ", static_cast<unsigned char>(c));
        out += buf;
    }
    return out.empty() ? "(empty)" : out;
}

inline void that(bool ok, const std::string &what, const std::string &detail = {})
{
    if (ok) {
        ++passed;
        return;
    }
    ++failed;
    std::printf("FAIL: %s%s%s\n", what.c_str(), detail.empty() ? "" : ": ", detail.c_str());
    // Flushed at once, so the line survives if a later test hangs or crashes.
    std::fflush(stdout);
}

inline void equal(std::wstring_view actual, std::wstring_view expected, const std::string &what)
{
    that(actual == expected, what, "got " + units(actual) + ", expected " + units(expected));
}

inline void equal(std::string_view actual, std::string_view expected, const std::string &what)
{
    that(actual == expected, what, "got " + bytes(actual) + ", expected " + bytes(expected));
}

}  // namespace Check
