/*
 * Checks the resources of the running executable in two ways: icon group and manifest as raw bytes
 * of the loaded module, the version block through the version API from the file on disk. The icon
 * and manifest checks run first, so a missing version resource, which ends the run early, does not
 * hide them. The expected version comes from the generated header.
 */
#include "check.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <talvexversion.h>  // the project's version, made by the build

#include <algorithm>
#include <string>
#include <vector>

// The program's version resource, icon and manifest, linked into this test
// program as into talvex.exe, read back the way Explorer and the loader read
// them.

namespace {

// A null module means the running executable. Returns a copy of the bytes, or an empty string when
// the resource is missing, so callers test the size before reading.
std::string resourceBytes(const wchar_t *type, int id)
{
    const HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(id), type);
    if (!found)
        return {};
    const HGLOBAL loaded = LoadResource(nullptr, found);
    const auto *data = static_cast<const char *>(LockResource(loaded));
    return data ? std::string(data, SizeofResource(nullptr, found)) : std::string();
}

void runIconAndManifestTests()
{
    // The icon group: the sizes Explorer and the Start menu show, 256 as 0.
    const std::string group = resourceBytes(MAKEINTRESOURCEW(14), 1);  // RT_GROUP_ICON
    Check::that(group.size() >= 6, "icon group present");
    if (group.size() >= 6) {
        // The group starts with a 6-byte header whose last word is the number of images; 14 bytes
        // follow for each image, the first of them its width.
        const auto count = *reinterpret_cast<const WORD *>(group.data() + 4);
        std::vector<int> sizes;
        // Stops before an entry that is not wholly there, whatever the count says: the first needs
        // 20 bytes, the fourth 62.
        for (int i = 0; i < count && std::size_t(6 + 14 * (i + 1)) <= group.size(); ++i) {
            // Read as unsigned, or a width of 128 and more would turn negative.
            const int width = static_cast<unsigned char>(group[std::size_t(6 + 14 * i)]);
            sizes.push_back(width == 0 ? 256 : width);
        }
        for (int size : {16, 32, 48, 256})
            Check::that(std::find(sizes.begin(), sizes.end(), size) != sizes.end(),
                        "icon of " + std::to_string(size) + " pixels");
    }
    Check::that(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), IMAGE_ICON, 32, 32, 0) != nullptr,
                "the icon loads at 32 pixels");

    const std::string manifest = resourceBytes(MAKEINTRESOURCEW(24), 1);  // RT_MANIFEST
    Check::that(!manifest.empty(), "manifest present");
    const struct {
        const char *text;
        const char *what;
    } says[] = {
        {"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", "supported on Windows 10 and 11"},
        {">PerMonitorV2</dpiAwareness>", "per-monitor v2 DPI awareness"},
        {">true/pm</dpiAware>", "per-monitor DPI awareness where v2 is unknown"},
        {">true</longPathAware>", "long paths"},
        {"level=\"asInvoker\"", "no administrator rights asked"},
    };
    for (const auto &s : says)
        Check::that(manifest.find(s.text) != std::string::npos, std::string("manifest: ") + s.what);
}

}  // namespace

void runVersionTests()
{
    runIconAndManifestTests();
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
    Check::that(size > 0, "version resource present");
    if (size == 0)
        return;
    // VerQueryValueW returns pointers into this buffer, so it has to outlive their use.
    std::vector<char> info(size);
    Check::that(GetFileVersionInfoW(path, 0, size, info.data()), "version resource read");

    void *value = nullptr;
    UINT length = 0;
    // Four bytes are one pair of words, language and code page.
    const bool hasTranslation
        = VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", &value, &length) && length >= 4;
    Check::that(hasTranslation, "translation present");
    if (hasTranslation) {
        const auto *pair = static_cast<const WORD *>(value);
        // In hex the pair is 0411 and 04B0, since 1200 is 0x4B0. Together they form the block name
        // 041104B0 in the queries below.
        Check::that(pair[0] == 0x0411 && pair[1] == 1200, "translation is Japanese, Unicode",
                    std::to_string(pair[0]) + ", " + std::to_string(pair[1]));
    }

    const struct {
        const wchar_t *key;
        const wchar_t *expected;
    } strings[] = {
        {L"FileVersion", L"" TALVEX_VERSION_TEXT},
        {L"ProductVersion", L"" TALVEX_VERSION_TEXT},
        {L"InternalName", L"talvex"},
        {L"OriginalFilename", L"talvex.exe"},
        {L"ProductName", L"Talvex"},
    };
    for (const auto &s : strings) {
        const std::wstring query = std::wstring(L"\\StringFileInfo\\041104B0\\") + s.key;
        const bool found = VerQueryValueW(info.data(), query.c_str(), &value, &length) && length > 0;
        // A failed query may leave value at an earlier result, so it is read only when this one
        // was found.
        const std::wstring got = found ? std::wstring(static_cast<const wchar_t *>(value)) : std::wstring();
        Check::equal(got, s.expected, "version string " + Check::units(s.key));
    }
}
