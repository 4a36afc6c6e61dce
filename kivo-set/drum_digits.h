// Which digit of which frequency each of the sixteen drums shows, and how
// that digit is computed from the frequency.
#pragma once

#include <optional>

#include "frequencies.h"

namespace gauge::kivo {

inline constexpr u32 kNarrowStrip = 0x2000;  // 0 to 9
inline constexpr u32 kWideStrip = 0x3000;    // 1 to 17: the whole leading part of the frequency

struct DrumRow {
    u32 strip;
    PixelPoint window;
    FrequencyField field;
    int place;     // the power of ten whose digit the drum shows
    bool leading;  // shows every digit from `place` up, not just one
};

inline constexpr DrumRow kDrums[] = {
    {kWideStrip, {8, 16}, &FrequencySet::adf1, 2, true},  // ADF1 hundreds, with thousands
    {kNarrowStrip, {26, 16}, &FrequencySet::adf1, 1, false},
    {kNarrowStrip, {42, 16}, &FrequencySet::adf1, 0, false},
    {kNarrowStrip, {68, 16}, &FrequencySet::adf1, -1, false},
    {kWideStrip, {98, 16}, &FrequencySet::adf2, 2, true},  // ADF2
    {kNarrowStrip, {116, 16}, &FrequencySet::adf2, 1, false},
    {kNarrowStrip, {132, 16}, &FrequencySet::adf2, 0, false},
    {kNarrowStrip, {158, 16}, &FrequencySet::adf2, -1, false},
    {kWideStrip, {8, 51}, &FrequencySet::vor1, 1, true},  // VOR1 tens, with hundreds
    {kNarrowStrip, {26, 51}, &FrequencySet::vor1, 0, false},
    {kNarrowStrip, {52, 51}, &FrequencySet::vor1, -1, false},
    {kNarrowStrip, {68, 51}, &FrequencySet::vor1, -2, false},
    {kWideStrip, {98, 51}, &FrequencySet::vor2, 1, true},  // VOR2
    {kNarrowStrip, {116, 51}, &FrequencySet::vor2, 0, false},
    {kNarrowStrip, {142, 51}, &FrequencySet::vor2, -1, false},
    {kNarrowStrip, {158, 51}, &FrequencySet::vor2, -2, false},
};

constexpr f64 TopEntry(u32 strip) { return strip == kWideStrip ? 17.0 : 9.0; }
constexpr f64 FirstEntry(u32 strip) { return strip == kWideStrip ? 1.0 : 0.0; }

// f moved so that the digit of 10^place is the units digit: divided for the
// places above the point, multiplied below it.
inline f64 Shifted(f64 f, int place) {
    switch (place) {
        case 2: return f / 100.0;
        case 1: return f / 10.0;
        case -1: return f * 10.0;
        case -2: return f * 100.0;
        default: return f;
    }
}

// x truncated toward zero to a signed 32-bit integer; nothing where x has no
// such value (beyond the range, infinite or NaN).
inline std::optional<s32> Truncated(f64 x) {
    if (!(x > -2147483649.0 && x < 2147483648.0)) return std::nullopt;
    return static_cast<s32>(x);
}

// The drum's digit of f as the difference of two truncations. A drum whose
// own truncations have no 32-bit value rests on its last entry; the other
// drums of the same frequency still show their digits.
inline f64 DrumDigit(const DrumRow& drum, f64 f) {
    const std::optional<s32> here = Truncated(Shifted(f, drum.place));
    if (!here) return TopEntry(drum.strip);
    if (drum.leading) return *here;
    const std::optional<s32> above = Truncated(Shifted(f, drum.place + 1));
    if (!above) return TopEntry(drum.strip);
    return static_cast<f64>(*here) - 10.0 * *above;
}

}  // namespace gauge::kivo
