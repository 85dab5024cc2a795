#include "check.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>
#include <vector>

// The program's version resource, linked into this test program as into
// talvex.exe, read back the way Explorer reads it.

void runVersionTests()
{
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
    Check::that(size > 0, "version resource present");
    if (size == 0)
        return;
    std::vector<char> info(size);
    Check::that(GetFileVersionInfoW(path, 0, size, info.data()), "version resource read");

    void *value = nullptr;
    UINT length = 0;
    const bool hasTranslation
        = VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", &value, &length) && length >= 4;
    Check::that(hasTranslation, "translation present");
    if (hasTranslation) {
        const auto *pair = static_cast<const WORD *>(value);
        Check::that(pair[0] == 0x0411 && pair[1] == 1200, "translation is Japanese, Unicode",
                    std::to_string(pair[0]) + ", " + std::to_string(pair[1]));
    }

    const struct {
        const wchar_t *key;
        const wchar_t *expected;
    } strings[] = {
        {L"FileVersion", L"1.00"},    {L"ProductVersion", L"1.00"},
        {L"InternalName", L"talvex"}, {L"OriginalFilename", L"talvex.exe"},
        {L"ProductName", L"Talvex"},
    };
    for (const auto &s : strings) {
        const std::wstring query = std::wstring(L"\\StringFileInfo\\041104B0\\") + s.key;
        const bool found = VerQueryValueW(info.data(), query.c_str(), &value, &length) && length > 0;
        const std::wstring got = found ? std::wstring(static_cast<const wchar_t *>(value)) : std::wstring();
        Check::equal(got, s.expected, "version string " + Check::units(s.key));
    }
}
