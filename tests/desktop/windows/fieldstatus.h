/*
 * Reads a small JSON status file by searching for its keys as text, with no JSON parser, and can
 * poll that file until a test's condition holds. A load reads the whole file, gives up unless a
 * field entry is present, and then picks out strings, flags, counts and a rectangle. Nothing is
 * shared between calls, so each poll yields a fresh value.
 */
#pragma once

// The status file the drawn-field fixture writes (fixtures/drawnfield.cpp),
// read back by the Windows tests.

#include "core/win32.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

// When read is false, the other members still hold their defaults, so check it before trusting
// them.
struct FieldStatus {
    bool read = false;
    std::wstring text, title;
    bool foreground = false, focused = false, imeOpen = false, hung = false;
    int clicks = 0, valueSets = 0, asked = 0;
    RECT field{};

    POINT centre() const { return {(field.left + field.right) / 2, (field.top + field.bottom) / 2}; }

    static FieldStatus load(const std::wstring &path)
    {
        FieldStatus s;
        std::ifstream in(path.c_str(), std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        const std::string json = buffer.str();
        if (json.find("\"field\"") == std::string::npos)
            return s;
        s.text = stringValue(json, "text");
        s.title = stringValue(json, "title");
        s.foreground = value(json, "foreground") == "true";
        s.focused = value(json, "focused") == "true";
        s.imeOpen = value(json, "imeOpen") == "true";
        s.hung = value(json, "hung") == "true";
        s.clicks = std::atoi(value(json, "clicks").c_str());
        s.valueSets = std::atoi(value(json, "valueSets").c_str());
        s.asked = std::atoi(value(json, "asked").c_str());
        long l = 0, t = 0, w = 0, h = 0;
        // The 10 skips the tag itself, up to and including its opening bracket.
        const std::size_t at = json.find("\"field\": [");
        std::sscanf(json.c_str() + at + 10, "%ld, %ld, %ld, %ld", &l, &t, &w, &h);
        // The file gives left, top, width and height: 10, 20, 300, 40 becomes the edges 10, 20,
        // 310, 60, with its centre at 160, 40.
        s.field = {l, t, l + w, t + h};
        s.read = true;
        return s;
    }

    // Reads the file until done says yes, for at most limitMs; the last read.
    static FieldStatus waitFor(const std::wstring &path, const std::function<bool(const FieldStatus &)> &done,
                               DWORD limitMs = 10000)
    {
        const ULONGLONG deadline = GetTickCount64() + limitMs;
        for (;;) {
            const FieldStatus s = load(path);
            // The deadline is tested after a load, so even a limit of 0 reads once. On timeout the
            // result may be unread or fail done, which the caller must check.
            if ((s.read && done(s)) || GetTickCount64() >= deadline)
                return s;
            Sleep(20);
        }
    }

private:
    static std::string value(const std::string &json, const char *key)
    {
        // The tag must match the writer's spacing, one blank after the colon. A missing key gives
        // an empty string, which load turns into false or 0.
        const std::string tag = std::string("\"") + key + "\": ";
        const std::size_t at = json.find(tag);
        if (at == std::string::npos)
            return {};
        const std::size_t from = at + tag.size();
        return json.substr(from, json.find_first_of(",}", from) - from);
    }

    static std::wstring stringValue(const std::string &json, const char *key)
    {
        const std::string tag = std::string("\"") + key + "\": \"";
        const std::size_t at = json.find(tag);
        if (at == std::string::npos)
            return {};
        std::string utf8;
        for (std::size_t i = at + tag.size(); i < json.size() && json[i] != '"'; ++i) {
            if (json[i] != '\\') {
                utf8 += json[i];
            } else if (json[i + 1] == 'u') {
                utf8 += char(std::strtol(json.substr(i + 2, 4).c_str(), nullptr, 16));
                i += 5;
            } else {
                utf8 += json[++i];
            }
        }
        // UTF-16 never needs more units than UTF-8 has bytes, so this size suffices; 全 shrinks
        // from three bytes to one unit.
        std::wstring wide(utf8.size(), L'\0');
        wide.resize(
            std::size_t(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), int(wide.size()))));
        return wide;
    }
};
