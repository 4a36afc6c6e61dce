// Letters baked ahead of time, at the one size they were baked at: text of
// any size is drawn at that size, and letters beyond ASCII as '?'.
#include <algorithm>
#include <array>

#include "baked_glyphs.h"

namespace host {
namespace {

using baked::kFirst;
using baked::kLast;

std::array<Glyph, kLast - kFirst + 1> MakeGlyphs() {
    std::array<Glyph, kLast - kFirst + 1> glyphs;
    for (std::size_t i = 0; i < glyphs.size() && i < baked::kGlyphs.size(); ++i) {
        const baked::BakedGlyph& from = baked::kGlyphs[i];
        glyphs[i] = {.left = from.left, .top = from.top, .width = from.width, .height = from.height, .advance = from.advance,
                     .coverage = baked::kCoverage.subspan(static_cast<std::size_t>(from.offset), static_cast<std::size_t>(from.width * from.height))};
    }
    return glyphs;
}

char32_t Baked(char32_t code) { return code >= kFirst && code <= kLast ? code : baked::kStandIn; }

}  // namespace

const Glyph& GlyphFor(char32_t code, int) {
    static const auto glyphs = MakeGlyphs();
    return glyphs[Baked(code) - kFirst];
}

int KerningBetween(char32_t left, char32_t right, int) {
    const baked::BakedKerning key{Baked(left), Baked(right), 0};
    const auto before = [](const baked::BakedKerning& a, const baked::BakedKerning& b) {
        return a.left != b.left ? a.left < b.left : a.right < b.right;
    };
    const auto at = std::lower_bound(baked::kKerning.begin(), baked::kKerning.end(), key, before);
    return at != baked::kKerning.end() && at->left == key.left && at->right == key.right ? at->pixels : 0;
}

FaceMetrics MetricsFor(int) { return baked::kMetrics; }

}  // namespace host
