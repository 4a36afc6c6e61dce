// The host's letters rendered ahead of time, for builds without FreeType: the
// printable ASCII letters of DejaVu Sans at the host's text size, as FreeType
// renders them, written by tools/bake-glyphs into baked_glyph_data.cpp.
#pragma once

#include <cstdint>
#include <span>

#include "glyph_source.h"

namespace host::baked {

inline constexpr char32_t kFirst = 0x20, kLast = 0x7E;  // printable ASCII
inline constexpr char32_t kStandIn = '?';               // for every other letter

struct BakedGlyph {
    int left, top, width, height, advance;
    int offset;  // of its coverage in kCoverage
};

struct BakedKerning {
    char32_t left, right;
    int pixels;
};

extern const int kSize;
extern const FaceMetrics kMetrics;
extern const std::span<const BakedGlyph> kGlyphs;      // kFirst to kLast, in order
extern const std::span<const BakedKerning> kKerning;   // the pairs that kern, by left then right
extern const std::span<const std::uint8_t> kCoverage;

}  // namespace host::baked
