#pragma once

#include <QString>

#include <array>

// Which screen corners raise the palette; check-box states, only 1 enables.
struct HotCorners {
    int topLeft = 0;
    int bottomLeft = 0;
    int topRight = 1;
    int bottomRight = 0;

    // Top-left, bottom-left, top-right, bottom-right: the order of the
    // details file's flag lines and of the dialog's Check1 ... Check4.
    static constexpr int Count = 4;
    std::array<int *, Count> inOrder() { return {&topLeft, &bottomLeft, &topRight, &bottomRight}; }
    std::array<int, Count> valuesInOrder() const { return {topLeft, bottomLeft, topRight, bottomRight}; }
};

// The user's details: 19 texts and the hot-corner flags, alive from start to
// exit. Fields by index: 0 katakana name, 1 hiragana name, 2 name, 3 age,
// 4 postal code, 5 prefecture, 6 city, 7-8 address lines, 9 telephone,
// 10 fax, 11 e-mail, 12 web address, 13-18 free fields.
struct PersonalDetails {
    static constexpr int FieldCount = 19;
    std::array<QString, FieldCount> fields;
    HotCorners hotCorners;
    // The details file exists but could not be read: the exit save must not
    // replace it with what the fields hold; only Set writes it.
    bool fileUnread = false;
    // It is too large to have been read at all: the exit does not even try
    // to save over it (a Set does, and tells why it cannot).
    bool fileRefused = false;
};
