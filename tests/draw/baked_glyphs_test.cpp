// The letters baked for the Windows build are the ones FreeType renders here,
// so that both builds' contact sheets have the same pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "baked_glyphs.h"
#include "glyph_source.h"
#include "text.h"

namespace {

using namespace host::baked;

// Holds the baked tables against what the host's text functions give at run time, both at kSize.
// One test compares the face metrics and then each letter's placement and coverage from kFirst to
// kLast; the other rebuilds the list of kerned pairs and compares it entry by entry. Sizes and
// bounds are asserted before the tables are indexed.
constexpr char kRegenerate[] = "the baked letters are out of date: cmake --build --preset default --target regenerate-glyphs";

TEST(BakedGlyphs, AreTheLettersFreeTypeRendersAtTheHostsTextSize) {
    // Everything below is rendered at kSize, so without this the tables could match and still be
    // for another size than the host draws.
    ASSERT_EQ(kSize, host::kTextSize) << kRegenerate;
    const host::FaceMetrics metrics = host::MetricsFor(kSize);
    EXPECT_EQ(kMetrics.ascent, metrics.ascent) << kRegenerate;
    EXPECT_EQ(kMetrics.descent, metrics.descent) << kRegenerate;
    // kLast is itself a letter, hence the + 1. The loop indexes by code - kFirst, so a shorter
    // table must stop the test here.
    ASSERT_EQ(kGlyphs.size(), std::size_t{kLast - kFirst + 1}) << kRegenerate;
    for (char32_t code = kFirst; code <= kLast; ++code) {
        const host::Glyph& rendered = host::GlyphFor(code, kSize);
        const BakedGlyph& baked = kGlyphs[code - kFirst];
        const char letter = static_cast<char>(code);
        ASSERT_EQ(baked.left, rendered.left) << letter << ": " << kRegenerate;
        ASSERT_EQ(baked.top, rendered.top) << letter << ": " << kRegenerate;
        ASSERT_EQ(baked.width, rendered.width) << letter << ": " << kRegenerate;
        ASSERT_EQ(baked.height, rendered.height) << letter << ": " << kRegenerate;
        ASSERT_EQ(baked.advance, rendered.advance) << letter << ": " << kRegenerate;
        // Checked before subspan, which is undefined for a range past the end.
        ASSERT_LE(static_cast<std::size_t>(baked.offset) + rendered.coverage.size(), kCoverage.size()) << letter << ": " << kRegenerate;
        const auto coverage = kCoverage.subspan(static_cast<std::size_t>(baked.offset), rendered.coverage.size());
        ASSERT_TRUE(std::equal(coverage.begin(), coverage.end(), rendered.coverage.begin())) << letter << ": " << kRegenerate;
    }
}

TEST(BakedGlyphs, KernEveryPairFreeTypeKernsInOrder) {
    std::vector<BakedKerning> rendered;
    // Pairs come out by left letter, then by right: (A, V) before (V, A). The baked table must
    // keep this order, being compared by index.
    for (char32_t left = kFirst; left <= kLast; ++left)
        for (char32_t right = kFirst; right <= kLast; ++right)
            if (const int pixels = host::KerningBetween(left, right, kSize); pixels != 0) rendered.push_back({left, right, pixels});
    // Two empty lists would otherwise agree and prove nothing.
    EXPECT_FALSE(rendered.empty()) << "the host's font kerns no pair at all";
    ASSERT_EQ(kKerning.size(), rendered.size()) << kRegenerate;
    for (std::size_t i = 0; i < rendered.size(); ++i) {
        EXPECT_EQ(kKerning[i].left, rendered[i].left) << kRegenerate;
        EXPECT_EQ(kKerning[i].right, rendered[i].right) << kRegenerate;
        EXPECT_EQ(kKerning[i].pixels, rendered[i].pixels) << kRegenerate;
    }
}

}  // namespace
