// Moving images: where the strip stands for a value, what shows through the
// mask, and that nothing is read outside the strip.
#include <gtest/gtest.h>

#include <limits>

#include "drawn_tree.h"
#include "moving_image_drawing.h"

namespace {

using host::Rgb;

constexpr Rgb kPanel = 0x303030;

// A drum strip: `entries` bands `pitch` rows apart, band k in colour 0x100000 + k;
// the rows after the last band's start keep its colour.
host::Bitmap Strip(int width, int height, int pitch) {
    std::vector<Rgb> pixels;
    for (int row = 0; row < height; ++row) pixels.insert(pixels.end(), static_cast<std::size_t>(width), static_cast<Rgb>(0x100000 + row / pitch));
    return host::MakeBitmap(width, height, pixels);
}

TEST(StripOffset, MinShowsTheTopWindowMaxTheBottomLinearBetween) {
    // The wide drum: 15 x 189, window 13 high, 1 to 17: 11 rows per unit.
    for (int value = 1; value <= 17; ++value) EXPECT_EQ(host::StripOffset(189, 13, value, 1.0, 17.0), 11 * (value - 1)) << value;
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const struct {
        int strip, window;
        double value, min, max;
        int expected;
    } cases[] = {
        {189, 13, 0.0, 1.0, 17.0, 0},      // below the range: the top
        {189, 13, 18.0, 1.0, 17.0, 176},   // above: the bottom
        {189, 13, inf, 1.0, 17.0, 176},    {189, 13, -inf, 1.0, 17.0, 0},
        {189, 13, nan, 1.0, 17.0, 0},      {189, 13, 1.5, 1.0, 17.0, 6},  // 5.5 rounds away from zero
        {111, 13, 9.0, 0.0, 9.0, 98},      // the narrow drum's last window
        {111, 13, 5.0, 0.0, 9.0, 54},      {189, 13, 5.0, 5.0, 5.0, 0},   // a range of no width
        {189, 13, 17.0, 17.0, 1.0, 0},     // a range given downwards
        {189, 13, 1.0, 17.0, 1.0, 176},    {10, 13, 5.0, 0.0, 9.0, 0},    // a strip shorter than its window
    };
    for (const auto& c : cases)
        EXPECT_EQ(host::StripOffset(c.strip, c.window, c.value, c.min, c.max), c.expected)
            << c.value << " over " << c.min << " to " << c.max << ", strip " << c.strip << ", window " << c.window;
}

class Drum : public ::testing::Test {
protected:
    void Install(host::Bitmap strip, host::Bitmap mask) {
        tree.Picture(0x1000, testing_support::Plain(40, 30, kPanel));
        tree.Picture(0x3000, std::move(strip));
        tree.Picture(0x3003, std::move(mask));
        tree.Install(&background_.header);
    }

    // Checks the window at (8, 16) against strip rows from `offset` on, and the panel around it.
    void ExpectWindow(const host::Bitmap& strip, int offset, const std::string& what) {
        const host::Canvas& picture = tree.Picture();
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                const bool in_window = x >= 8 && x < 8 + 15 && y >= 16 && y < 16 + 13;
                const Rgb expected = in_window ? strip.At(x - 8, offset + y - 16) : kPanel;
                ASSERT_EQ(picture.At(x, y), expected) << what << " at (" << x << ", " << y << ")";
            }
    }

    gauge::MovingImageElement drum_ = {
        .header = {.kind = gauge::kMovingImage, .bitmap_id = 0x3000, .position = {8, 16}, .image_flags = 0x4003}, .min_value = 1.0, .max_value = 17.0};
    gauge::ElementHeader* children_[2] = {&drum_.header, nullptr};
    gauge::StaticImageElement background_ = {.header = {.kind = gauge::kStaticImage, .bitmap_id = 0x1000, .children = children_}};
    testing_support::DrawnTree tree;
};

TEST_F(Drum, EachWholeValueShowsItsEntryInTheWindow) {
    const host::Bitmap strip = Strip(15, 189, 11);
    Install(strip, testing_support::Plain(15, 13, 0));
    for (int value = 0; value <= 18; ++value) {
        tree.SetValue(&drum_.header, value);
        tree.Draw();
        const int entry = std::clamp(value, 1, 17) - 1;
        EXPECT_EQ(tree.Picture().At(8, 16), 0x100000u + static_cast<Rgb>(entry)) << value;
        ExpectWindow(strip, 11 * entry, "value " + std::to_string(value));
    }
}

TEST_F(Drum, OnlyTheMasksBlackAndTheStripsNonBlackPixelsShow) {
    host::Bitmap strip = Strip(15, 189, 11);
    strip.pixels[static_cast<std::size_t>(11 * 2 * 15 + 3)] = 0;  // a black pixel in entry 2's top row, column 3
    strip.FindRuns();
    std::vector<Rgb> mask(15 * 13, 0);
    mask[0] = 0x808080;       // the window's corner is not part of it
    mask[5 * 15 + 7] = 0x10;  // nor a pixel in its middle
    Install(strip, host::MakeBitmap(15, 13, mask));
    tree.SetValue(&drum_.header, 3.0);
    tree.Draw();
    const host::Canvas& picture = tree.Picture();
    EXPECT_EQ(picture.At(8, 16), kPanel);
    EXPECT_EQ(picture.At(8 + 7, 16 + 5), kPanel);
    EXPECT_EQ(picture.At(8 + 3, 16), kPanel) << "black strip pixel";
    EXPECT_EQ(picture.At(8 + 1, 16), 0x100002u);
    EXPECT_EQ(picture.At(8 + 14, 16 + 12), strip.At(14, 22 + 12));
}

TEST_F(Drum, NothingIsReadPastTheStripOrTheMask) {
    // A strip shorter than the window and narrower than the mask: the rest of the window stays as it was.
    const host::Bitmap strip = Strip(10, 8, 4);
    Install(strip, testing_support::Plain(15, 13, 0));
    for (double value : {1.0, 17.0, 1e300}) {
        tree.SetValue(&drum_.header, value);
        tree.Draw();
        for (int y = 0; y < 13; ++y)
            for (int x = 0; x < 15; ++x)
                EXPECT_EQ(tree.Picture().At(8 + x, 16 + y), x < 10 && y < 8 ? strip.At(x, y) : kPanel) << value << " at " << x << ", " << y;
    }
}

TEST(DrawMovingImage, WindowsPartlyOrWhollyOffTheCanvasAreClipped) {
    const host::Bitmap strip = Strip(15, 189, 11), mask = testing_support::Plain(15, 13, 0);
    const int big = std::numeric_limits<int>::max();
    const struct {
        int x, y;
        int drawn;
    } cases[] = {{-10, -5, 5 * 8}, {16, 2, 4 * 13}, {0, 0, 15 * 13}, {big, big, 0}, {-big, -big, 0}, {-15, 0, 0}};
    for (const auto& c : cases) {
        host::Canvas canvas(20, 15);
        host::DrawMovingImage(canvas, strip, mask, {c.x, c.y}, 176);
        int count = 0;
        for (Rgb p : canvas.pixels) count += p != 0;
        EXPECT_EQ(count, c.drawn) << c.x << ", " << c.y;
    }
    host::Canvas canvas(20, 15);
    host::DrawMovingImage(canvas, strip, mask, {0, 0}, 185);  // rows past the strip's end are left alone
    EXPECT_EQ(canvas.At(0, 3), 0x100011u);  // strip row 188
    EXPECT_EQ(canvas.At(0, 4), 0u);
}

}  // namespace
