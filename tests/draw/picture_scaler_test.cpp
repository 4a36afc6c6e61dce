// The scaled picture against the area average worked out here pixel by pixel
// in whole numbers, and a picture resized again in parts against one resized
// whole.
#include <gtest/gtest.h>

#include <random>

#include "picture_scaler.h"
#include "vector_kernels.h"

namespace {

using host::Rgb;

// Target pixel (x, y) of a `width` x `height` picture of `source` laid over `below`, as the rule says it:
// each source pixel weighs by its overlap with the target pixel, a clear one adds nothing, the rest of
// the pixel is what lay below, and each channel of the exact result is rounded to the nearest, a half up.
Rgb AreaAverage(const host::Canvas& source, int width, int height, int x, int y, Rgb below) {
    // In units of 1 / (source width * width) across and 1 / (source height * height) down.
    const std::int64_t sw = source.width, sh = source.height, w = width, h = height;
    std::int64_t sums[3] = {0, 0, 0}, cover = 0;
    for (std::int64_t sy = 0; sy < sh; ++sy) {
        const std::int64_t down = std::min((y + 1) * sh, (sy + 1) * h) - std::max(y * sh, sy * h);
        if (down <= 0) continue;
        for (std::int64_t sx = 0; sx < sw; ++sx) {
            const std::int64_t across = std::min((x + 1) * sw, (sx + 1) * w) - std::max(x * sw, sx * w);
            const Rgb pixel = source.At(static_cast<int>(sx), static_cast<int>(sy));
            if (across <= 0 || host::IsClear(pixel)) continue;
            cover += across * down;
            for (int c = 0; c < 3; ++c) sums[c] += across * down * ((pixel >> (16 - 8 * c)) & 0xFF);
        }
    }
    const std::int64_t whole = sw * sh;
    Rgb result = 0;
    for (int c = 0; c < 3; ++c) {
        const std::int64_t value = sums[c] + (whole - cover) * ((below >> (16 - 8 * c)) & 0xFF);  // over `whole`
        result |= static_cast<Rgb>((2 * value + whole) / (2 * whole)) << (16 - 8 * c);
    }
    return result;
}

// Clear pixels, near colours (whose averages fall on halves) and any colour, mixed.
host::Canvas RandomPicture(std::minstd_rand& random, int width, int height) {
    host::Canvas picture(width, height);
    const int kind = static_cast<int>(random() % 3);
    for (Rgb& pixel : picture.pixels) {
        const auto r = static_cast<std::uint32_t>(random());
        if (r % 4 == 0) pixel = host::kClear;
        else if (kind == 0) pixel = (r >> 8) & 1 ? 0x808080 : 0x818181;
        else if (kind == 1) pixel = (r >> 8) & 0xFFFFFF;
        else pixel = (r >> 8) & 1 ? 0xFFFFFF : 0x000000;
    }
    return picture;
}

// A box of a `width` x `height` picture, one pixel at least.
host::PixelBox RandomBox(std::minstd_rand& random, int width, int height) {
    const int left = static_cast<int>(random() % width), top = static_cast<int>(random() % height);
    return {left, top, left + 1 + static_cast<int>(random() % (width - left)), top + 1 + static_cast<int>(random() % (height - top))};
}

struct Sizes {
    int source_width, source_height, width, height;
};

// Three quarters and one and a half (the generated panels), the gear at its nominal width, the switches at
// theirs, a whole enlargement, odd and even shares that fall on halves, one pixel to many and many to one;
// weights across too large for sums in 16 bits, and seventy-five rows to a pixel; four source columns and
// seven source rows to a pixel, and a row of target columns not a whole number of fours; and weights that
// add up to 127 x 129, the most whose division the widest kernels do by a multiplication.
constexpr Sizes kSizes[] = {{128, 128, 96, 96}, {40, 30, 60, 45}, {65, 149, 57, 131}, {199, 50, 100, 25}, {3, 2, 9, 4},
                            {6, 63, 11, 125}, {60, 31, 46, 24}, {1, 1, 5, 3},    {7, 3, 1, 1},      {13, 9, 13, 4},
                            {301, 7, 4, 3},   {5, 150, 3, 2},    {30, 50, 11, 9},  {100, 40, 75, 37}, {127, 129, 100, 64}};

// Each size resized by the plain code, by the 256-bit kernels and by the widest, where the processor has them.
enum class Kernels { kPlain, kWide, kWidest };

constexpr const char* kKernelNames[] = {"_plain", "_wide", "_widest"};

class ScaledPictureSizes : public ::testing::TestWithParam<std::tuple<Sizes, Kernels>> {
protected:
    void SetUp() override {
        const Kernels kernels = std::get<1>(GetParam());
        host::AllowWideKernels(kernels != Kernels::kPlain);
        host::AllowWidestKernels(kernels == Kernels::kWidest);
        if (kernels == Kernels::kWide && !host::WideKernels()) GTEST_SKIP() << "this processor has no AVX2";
        if (kernels == Kernels::kWidest && !host::WidestKernels()) GTEST_SKIP() << "this processor has not the AVX-512 of the widest kernels";
    }
    void TearDown() override {
        host::AllowWideKernels(true);
        host::AllowWidestKernels(true);
    }
};

TEST_P(ScaledPictureSizes, EveryPixelIsTheExactAreaAverageOverWhatLayBelow) {
    const Sizes s = std::get<0>(GetParam());
    std::minstd_rand random(static_cast<unsigned>(s.source_width * 1000 + s.width));
    for (int round = 0; round < 3; ++round) {
        const host::Canvas source = RandomPicture(random, s.source_width, s.source_height);
        host::Canvas shown(s.width, s.height);
        for (Rgb& pixel : shown.pixels) pixel = static_cast<Rgb>(random()) & 0xFFFFFF;
        const host::Canvas below = shown;
        host::LayOver(shown, host::ScalePicture(source, s.width, s.height), 0, 0);
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x)
                ASSERT_EQ(shown.At(x, y), AreaAverage(source, s.width, s.height, x, y, below.At(x, y))) << "round " << round << " at " << x << ", " << y;
    }
}

TEST_P(ScaledPictureSizes, AScaledPictureUpdatedWhereItsSourceChangedEqualsOneScaledWhole) {
    const Sizes s = std::get<0>(GetParam());
    std::minstd_rand random(static_cast<unsigned>(s.source_height * 1000 + s.height));
    host::Canvas source = RandomPicture(random, s.source_width, s.source_height);
    host::ScaledPicture kept = host::ScalePicture(source, s.width, s.height);
    for (int change = 0; change < 20; ++change) {
        // A box of the source painted anew, and only it told.
        const host::PixelBox box = RandomBox(random, s.source_width, s.source_height);
        const host::Canvas paint = RandomPicture(random, s.source_width, s.source_height);
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x) source.At(x, y) = paint.At(x, y);
        const host::PixelBox reached = kept.Update(source, box);
        ASSERT_FALSE(reached.Empty()) << "change " << change;
        host::Canvas updated(s.width, s.height, 0x123456), whole(s.width, s.height, 0x123456);
        host::LayOver(updated, kept, 0, 0);
        host::LayOver(whole, host::ScalePicture(source, s.width, s.height), 0, 0);
        ASSERT_EQ(updated.pixels, whole.pixels) << "change " << change;
    }
}

// As a gauge's picture is told to it: clear outside a box that may hold ink, which moves, grows, shrinks and
// now and then holds nothing, the part told changed holding the box before and the box now; or, every third
// change, a part of the box painted anew and only that told.
TEST_P(ScaledPictureSizes, APictureUpdatedAsItsInkMovesEqualsOneScaledWhole) {
    const Sizes s = std::get<0>(GetParam());
    std::minstd_rand random(static_cast<unsigned>(s.source_width * 7 + s.height));
    host::Canvas source = RandomPicture(random, s.source_width, s.source_height);
    host::PixelBox ink{0, 0, s.source_width, s.source_height};
    host::ScaledPicture kept = host::ScalePicture(source, s.width, s.height);
    for (int change = 0; change < 30; ++change) {
        const bool within = change % 3 == 1 && !ink.Empty();
        const host::PixelBox now = within ? ink : change % 7 == 6 ? host::PixelBox{} : RandomBox(random, s.source_width, s.source_height);
        const host::PixelBox painted = within ? RandomBox(random, ink.Width(), ink.Height()).Moved(ink.left, ink.top) : now;
        const host::Canvas paint = RandomPicture(random, s.source_width, s.source_height);
        for (int y = 0; y < s.source_height; ++y)
            for (int x = 0; x < s.source_width; ++x) {
                const host::PixelBox pixel{x, y, x + 1, y + 1};
                if (painted.Holds(pixel) && !painted.Empty()) source.At(x, y) = paint.At(x, y);
                else if (!within) source.At(x, y) = host::kClear;
            }
        kept.Update(source, within ? painted : host::Union(ink, now), now);
        ink = now;
        host::Canvas updated(s.width, s.height, 0x123456), whole(s.width, s.height, 0x123456);
        host::LayOver(updated, kept, 0, 0);
        host::LayOver(whole, host::ScalePicture(source, s.width, s.height), 0, 0);
        ASSERT_EQ(updated.pixels, whole.pixels) << "change " << change;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScaledPictureSizes, ::testing::Combine(::testing::ValuesIn(kSizes), ::testing::Values(Kernels::kPlain, Kernels::kWide, Kernels::kWidest)),
                         [](const auto& test) {
                             const Sizes s = std::get<0>(test.param);
                             return std::to_string(s.source_width) + "x" + std::to_string(s.source_height) + "_to_" + std::to_string(s.width) + "x" +
                                    std::to_string(s.height) + kKernelNames[static_cast<int>(std::get<1>(test.param))];
                         });

// The sizes the panels show gauges at are those the wide kernels and the widest take, where the processor has
// them: the gear at its nominal width, and three quarters and one and a half of the generated panels; and the
// sizes above whose weights add up to the most the widest take.
TEST(ScaledPicture, TheSizesPanelsShowAreResizedByTheWideKernels) {
    if (!host::WideKernels()) GTEST_SKIP() << "this processor has no AVX2";
    for (const Sizes s : {Sizes{65, 149, 57, 131}, Sizes{128, 128, 96, 96}, Sizes{40, 30, 60, 45}, Sizes{127, 129, 100, 64}}) {
        const host::ScaledPicture picture(s.source_width, s.source_height, s.width, s.height);
        EXPECT_TRUE(picture.Wide()) << s.source_width << " to " << s.width;
        EXPECT_TRUE(picture.Widest()) << s.source_width << " to " << s.width;
    }
}

// A part laid over alone changes nothing outside it, and a picture partly off the target is clipped.
TEST(ScaledPicture, APartIsLaidOverAloneAndClippedToTheTarget) {
    std::minstd_rand random(5);
    const host::Canvas source = RandomPicture(random, 20, 10);
    const host::ScaledPicture scaled = host::ScalePicture(source, 30, 15);
    host::Canvas whole(40, 20, 0x202020);
    host::LayOver(whole, scaled, 5, 3);
    host::Canvas part(40, 20, 0x202020);
    scaled.LayOver(part, 5, 3, {4, 2, 11, 9});
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool inside = x >= 9 && x < 16 && y >= 5 && y < 12;
            ASSERT_EQ(part.At(x, y), inside ? whole.At(x, y) : 0x202020u) << x << ", " << y;
        }
    for (const auto& [left, top] : {std::pair{-25, -10}, {35, 18}, {-1000000, 5}, {1 << 30, 1 << 30}}) {
        host::Canvas clipped(40, 20, 0x202020);
        host::LayOver(clipped, scaled, left, top);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x) {
                const long long sx = static_cast<long long>(x) - left, sy = static_cast<long long>(y) - top;
                if (sx >= 0 && sy >= 0 && sx < 30 && sy < 15) continue;
                ASSERT_EQ(clipped.At(x, y), 0x202020u) << "placed at " << left << ", " << top;
            }
    }
}

}  // namespace
