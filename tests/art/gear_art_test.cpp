/*
 * Checks three committed gear bitmaps pixel by pixel: a plain background and a handle drawn in two
 * positions. The background tests read the palette and raw indexes. The handle tests run once per
 * HandleCase, whose row range and knob end let the same counting code serve both the upright and
 * the flipped picture.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "art_test_support.h"

namespace art {
namespace {

using testing::committed_bitmap;
using testing::is_black;

// The floor of 60 keeps near-black pixels out. (70, 34, 30) passes since 70 > 68, while (70, 35,
// 30) fails. Such a red can't also be grey, as its red and green differ by over 30.
bool is_red(Rgb c) { return c.r > 60 && c.r > 2 * c.g && c.r > 2 * c.b; }
bool is_grey(Rgb c) { return c.r > 30 && std::abs(c.r - c.g) < 16 && std::abs(c.g - c.b) < 16; }

TEST(GearArt, AllThreeShareSizeAndA256ColourPaletteStartingWithBlack) {
    for (const char* file : {"gear/art/0x1000-background.bmp", "gear/art/0x2000-handle-up.bmp",
                             "gear/art/0x2003-handle-down.bmp"}) {
        const IndexedBitmap b = committed_bitmap(file);
        EXPECT_EQ(b.width(), 65) << file;
        EXPECT_EQ(b.height(), 149) << file;
        // Must be an ASSERT: entry 0 is read next.
        ASSERT_EQ(b.palette().size(), 256u) << file;
        EXPECT_TRUE(is_black(b.palette()[0])) << file;
    }
}

// Compares raw indexes, so it proves a black picture only together with the test above, which pins
// entry 0 to black.
TEST(GearArt, BackgroundIsAllEntryZero) {
    const IndexedBitmap b = committed_bitmap("gear/art/0x1000-background.bmp");
    for (std::uint8_t index : b.pixels()) {
        ASSERT_EQ(index, 0);
    }
}

struct HandleCase {
    const char* name;
    const char* file;
    int top;     // first row the handle may use
    int bottom;  // last row
    bool knob_at_top;

    // Found by googletest through argument lookup, so failures print the file path instead of raw
    // bytes.
    friend void PrintTo(const HandleCase& c, std::ostream* os) { *os << c.file; }
};

class GearHandle : public ::testing::TestWithParam<HandleCase> {};

TEST_P(GearHandle, DrawnOnlyInsideItsBox) {
    const HandleCase& c = GetParam();
    const IndexedBitmap b = committed_bitmap(c.file);
    int drawn = 0;
    for (int y = 0; y < b.height(); ++y) {
        for (int x = 0; x < b.width(); ++x) {
            if (!is_black(b.colour_at(x, y))) {
                ++drawn;
                EXPECT_TRUE(x >= 14 && x <= 51 && y >= c.top && y <= c.bottom) << "stray pixel at " << x << "," << y;
            }
        }
    }
    // The box is 38 columns (14 to 51) by 72 rows, so more than 912 pixels must be drawn.
    EXPECT_GT(drawn, 38 * 72 / 3) << "the handle should fill a good part of its box";
}

TEST_P(GearHandle, RedKnobAtOneEndGreyStemAtTheOther) {
    const HandleCase& c = GetParam();
    const IndexedBitmap b = committed_bitmap(c.file);
    const int rows = c.bottom - c.top + 1;
    // Distance into the box from its knob end.
    const auto from_knob_end = [&](int y) { return c.knob_at_top ? y - c.top : c.bottom - y; };

    int red_near_knob = 0;
    int red_near_slot = 0;
    int grey_near_slot = 0;
    int widest_red_row = 0;
    for (int y = c.top; y <= c.bottom; ++y) {
        int red_in_row = 0;
        const bool knob_half = from_knob_end(y) < rows / 2;
        // With 72 rows the last third starts 48 rows from the knob end: rows 48 to 71 for the up
        // handle, 75 to 98 for the down one. The knob half is the first 36 rows, so the two zones
        // never overlap.
        const bool slot_third = from_knob_end(y) >= rows - rows / 3;
        for (int x = 0; x < b.width(); ++x) {
            const Rgb p = b.colour_at(x, y);
            if (is_red(p)) {
                ++red_in_row;
                red_near_knob += knob_half;
                red_near_slot += slot_third;
            }
            grey_near_slot += slot_third && is_grey(p);
        }
        widest_red_row = std::max(widest_red_row, red_in_row);
    }
    EXPECT_GT(red_near_knob, 700);
    EXPECT_EQ(red_near_slot, 0) << "the red is the knob, not the stem";
    EXPECT_GE(widest_red_row, 30) << "knob spans most of the box width";
    EXPECT_GT(grey_near_slot, 100) << "grey stem toward the slot";
}

INSTANTIATE_TEST_SUITE_P(
    UpAndDown, GearHandle,
    ::testing::Values(HandleCase{"up", "gear/art/0x2000-handle-up.bmp", 0, 71, true},
                      HandleCase{"down", "gear/art/0x2003-handle-down.bmp", 75, 146, false}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace art
