// Whole-picture copies: clipped on every side, black kept or left out, and the
// run index giving the same pixels as a plain test of each pixel.
#include <gtest/gtest.h>

#include <limits>
#include <random>

#include "blit.h"
#include "vector_kernels.h"

namespace {

using host::Rgb;

// 5 x 3, with black pixels at the row ends, inside a row and a whole black row.
host::Bitmap Sample(bool indexed) {
    std::vector<Rgb> pixels = {0, 1, 2, 0, 3, 0, 0, 0, 0, 0, 4, 5, 6, 7, 8};
    for (Rgb& p : pixels)
        if (p) p = 0x100000 * p;
    host::Bitmap bitmap{5, 3, pixels};
    if (indexed) bitmap.FindRuns();
    return bitmap;
}

TEST(Blit, KeyedAndOpaqueCopiesAtEveryPlacement) {
    const host::Bitmap indexed = Sample(true), plain = Sample(false);
    ASSERT_TRUE(indexed.HasRuns());
    ASSERT_FALSE(plain.HasRuns());
    constexpr Rgb under = 0x0A0A0A;
    const int big = std::numeric_limits<int>::max();
    const std::pair<int, int> placements[] = {{0, 0}, {1, 1}, {-2, -1}, {3, 2}, {-4, 0}, {5, 0}, {0, -3}, {-5, -3}, {big, big}, {-big, 1}};
    for (const auto& [left, top] : placements) {
        host::Canvas keyed(4, 3, under), keyed_plain(4, 3, under), opaque(4, 3, under);
        host::BlitKeyed(keyed, indexed, left, top);
        host::BlitKeyed(keyed_plain, plain, left, top);
        host::BlitOpaque(opaque, indexed, left, top);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) {
                const long long sx = static_cast<long long>(x) - left, sy = static_cast<long long>(y) - top;
                const bool covered = sx >= 0 && sy >= 0 && sx < 5 && sy < 3;
                const Rgb source = covered ? indexed.At(static_cast<int>(sx), static_cast<int>(sy)) : 0;
                const std::string where = "at (" + std::to_string(x) + ", " + std::to_string(y) + ") placed at " + std::to_string(left) + ", " +
                                          std::to_string(top);
                EXPECT_EQ(keyed.At(x, y), covered && source ? source : under) << "keyed " << where;
                EXPECT_EQ(keyed_plain.At(x, y), keyed.At(x, y)) << "keyed without runs " << where;
                EXPECT_EQ(opaque.At(x, y), covered ? source : under) << "opaque " << where;
            }
    }
}

TEST(Blit, RunsCoverExactlyTheNonBlackPixels) {
    const host::Bitmap bitmap = Sample(true);
    ASSERT_EQ(bitmap.row_starts, (std::vector<std::uint32_t>{0, 2, 2, 3}));
    EXPECT_EQ(bitmap.runs[0].x, 1);
    EXPECT_EQ(bitmap.runs[0].length, 2);
    EXPECT_EQ(bitmap.runs[1].x, 4);
    EXPECT_EQ(bitmap.runs[1].length, 1);
    EXPECT_EQ(bitmap.runs[2].x, 0);
    EXPECT_EQ(bitmap.runs[2].length, 5);
    EXPECT_FALSE(bitmap.AllBlack());
    EXPECT_TRUE(host::MakeBitmap(2, 2, {0, 0, 0, 0}).AllBlack());
}

// A gauge's row over the panel's, every length from none to past a few vectors, into a third row and into the
// panel's own: clear pixels show the panel, the rest the gauge, by the plain code and the wide kernels alike.
TEST(Blit, UnclearOverShowsThePanelWhereTheGaugeIsClearAtEveryLength) {
    std::minstd_rand random(3);
    for (const bool wide : {false, true}) {
        host::AllowWideKernels(wide);
        if (wide && !host::WideKernels()) continue;
        for (int count = 0; count <= 40; ++count) {
            std::vector<Rgb> gauge(static_cast<std::size_t>(count) + 2), panel(gauge.size()), out(gauge.size(), 0x123456);
            for (std::size_t i = 0; i < gauge.size(); ++i) {
                gauge[i] = random() % 3 == 0 ? host::kClear : static_cast<Rgb>(random() & 0xFFFFFF);
                panel[i] = static_cast<Rgb>(random() & 0xFFFFFF);
            }
            std::vector<Rgb> in_place = panel;
            host::UnclearOver(gauge.data() + 1, panel.data() + 1, out.data() + 1, count);
            host::UnclearOver(gauge.data() + 1, in_place.data() + 1, in_place.data() + 1, count);
            for (int i = 0; i < count + 2; ++i) {
                const auto at = static_cast<std::size_t>(i);
                const bool inside = i >= 1 && i <= count;
                const Rgb expected = !inside ? 0x123456 : host::IsClear(gauge[at]) ? panel[at] : gauge[at];
                ASSERT_EQ(out[at], expected) << (wide ? "wide" : "plain") << ", " << count << " pixels, at " << i;
                ASSERT_EQ(in_place[at], inside ? expected : panel[at]) << (wide ? "wide" : "plain") << ", in place, " << count << " pixels, at " << i;
            }
        }
    }
    host::AllowWideKernels(true);
}

}  // namespace
