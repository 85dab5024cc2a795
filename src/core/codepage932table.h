#pragma once

// Code page 932's two-byte codes: a lead byte 81-9F or E0-FC, then a trail
// byte 40-7E or 80-FC.
namespace CodePage932 {

constexpr int LeadBytes = 60;
constexpr int TrailBytes = 188;

// The index of a lead byte among the lead bytes, or -1.
constexpr int leadIndex(unsigned char b)
{
    return b >= 0x81 && b <= 0x9f ? b - 0x81 : b >= 0xe0 && b <= 0xfc ? b - 0xe0 + 31 : -1;
}

// The index of a trail byte among the trail bytes, or -1.
constexpr int trailIndex(unsigned char b)
{
    return b >= 0x40 && b <= 0x7e ? b - 0x40 : b >= 0x80 && b <= 0xfc ? b - 0x80 + 63 : -1;
}

// The character of each code, lead by lead, trail by trail; 0 where the code
// has none.
extern const char16_t PairCharacters[LeadBytes * TrailBytes];

}  // namespace CodePage932
