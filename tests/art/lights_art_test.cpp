/*
 * Checks the committed pictures of a panel with four switches: sizes and palettes, the shape and
 * shading of the levers, and the screws on the background. The pixel tests treat black as undrawn,
 * so the helpers that find drawn rows, a mean column or connected patches all rest on is_black.
 * Just one lever picture per position is examined closely, which is enough because another test
 * holds the four copies of each position equal.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "art_test_support.h"

namespace art {
namespace {

using testing::brightness;
using testing::committed_bitmap;
using testing::is_black;

constexpr const char* background_file = "lights/art/0x1000-background.bmp";
const std::vector<std::string> down_files = {"lights/art/0x2000-lever-down.bmp", "lights/art/0x3000-lever-down.bmp",
                                             "lights/art/0x4000-lever-down.bmp", "lights/art/0x5000-lever-down.bmp"};
const std::vector<std::string> up_files = {"lights/art/0x2003-lever-up.bmp", "lights/art/0x3003-lever-up.bmp",
                                           "lights/art/0x4003-lever-up.bmp", "lights/art/0x5003-lever-up.bmp"};
// Gauge column of the left edge of each 50-pixel-wide lever picture. The first two overlap,
// covering columns 0 to 49 and 40 to 89, and the last reaches column 199, one past the 199-wide
// background.
constexpr int switch_x[] = {0, 40, 112, 150};

TEST(LightsArt, SizesAnd119ColourPalettes) {
    const IndexedBitmap background = committed_bitmap(background_file);
    EXPECT_EQ(background.width(), 199);
    EXPECT_EQ(background.height(), 50);
    EXPECT_EQ(background.palette().size(), 119u);
    for (const auto& list : {down_files, up_files}) {
        for (const std::string& file : list) {
            const IndexedBitmap b = committed_bitmap(file);
            EXPECT_EQ(b.width(), 50) << file;
            EXPECT_EQ(b.height(), 50) << file;
            EXPECT_EQ(b.palette().size(), 119u) << file;
        }
    }
}

// Each file is compared with the first of its list. The last check keeps the two lists apart:
// without it, one picture saved under all eight names would pass.
TEST(LightsArt, EachPositionIsOnePictureUnderFourIds) {
    for (const auto& list : {down_files, up_files}) {
        const IndexedBitmap first = committed_bitmap(list.front());
        for (const std::string& file : list) {
            EXPECT_EQ(committed_bitmap(file), first) << file;
        }
    }
    EXPECT_NE(committed_bitmap(down_files.front()), committed_bitmap(up_files.front()));
}

// Starts inverted for a picture of 50 rows, so the first drawn row sets both ends and a picture
// with nothing drawn keeps bottom at -1.
struct Extent {
    int top = 50;
    int bottom = -1;
};

Extent drawn_rows(const IndexedBitmap& b) {
    Extent e;
    for (int y = 0; y < b.height(); ++y) {
        for (int x = 0; x < b.width(); ++x) {
            if (!is_black(b.colour_at(x, y))) {
                e.top = std::min(e.top, y);
                e.bottom = std::max(e.bottom, y);
            }
        }
    }
    return e;
}

// Mean column of the drawn pixels in rows [top, bottom].
double mean_column(const IndexedBitmap& b, int top, int bottom) {
    double sum = 0;
    int count = 0;
    for (int y = top; y <= bottom; ++y) {
        for (int x = 0; x < b.width(); ++x) {
            if (!is_black(b.colour_at(x, y))) {
                sum += x;
                ++count;
            }
        }
    }
    // The -1 for a range with nothing drawn is no real column, so the caller's range check fails
    // and nothing is divided by zero.
    return count ? sum / count : -1;
}

struct LeverCase {
    const char* name;
    const char* file;
    bool tip_down;

    friend void PrintTo(const LeverCase& c, std::ostream* os) { *os << c.file; }
};

class LightsLever : public ::testing::TestWithParam<LeverCase> {};

TEST_P(LightsLever, PointsItsWayInsideTheClickArea) {
    const LeverCase& c = GetParam();
    const IndexedBitmap b = committed_bitmap(c.file);
    const Extent e = drawn_rows(b);
    // Has to stop the test here: with bottom at -1 the tip check below would ask for rows -7 to
    // -1.
    ASSERT_GE(e.bottom, 0) << "nothing drawn";
    // Both distances are taken from row 25. A lever drawn on rows 15 to 44 has 10 above and 19
    // below, so it counts as pointing down because 19 > 10 + 8.
    const int above = 25 - e.top;
    const int below = e.bottom - 25;
    if (c.tip_down) {
        EXPECT_GT(below, above + 8) << "lever reaches further down than the base does up";
    } else {
        EXPECT_GT(above, below + 8) << "lever reaches further up than the base does down";
    }
    // The click areas run from row 4 to row 47.
    EXPECT_GE(e.top, 4);
    EXPECT_LE(e.bottom, 47);
    // Lever tip centred where the click areas expect it.
    const double tip_column = c.tip_down ? mean_column(b, e.bottom - 6, e.bottom) : mean_column(b, e.top, e.top + 6);
    EXPECT_GE(tip_column, 24.5);
    EXPECT_LE(tip_column, 28.5);
}

TEST_P(LightsLever, ShadedOnBlack) {
    const IndexedBitmap b = committed_bitmap(GetParam().file);
    EXPECT_TRUE(is_black(b.colour_at(0, 0)));
    EXPECT_TRUE(is_black(b.colour_at(49, 49)));
    std::set<Rgb> shades;
    // The limits start crossed over, so a picture with no drawn pixel ends at 0 - 255 = -255 and
    // fails the contrast check.
    int darkest = 255;
    int brightest = 0;
    for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 50; ++x) {
            const Rgb p = b.colour_at(x, y);
            if (!is_black(p)) {
                shades.insert(p);
                darkest = std::min(darkest, brightness(p));
                brightest = std::max(brightest, brightness(p));
            }
        }
    }
    EXPECT_GE(shades.size(), 20u);
    EXPECT_GT(brightest - darkest, 120);
}

// The suffix comes from the name field because a test name may not hold the slashes, dots and
// dashes of a path.
INSTANTIATE_TEST_SUITE_P(DownAndUp, LightsLever,
                         ::testing::Values(LeverCase{"down", "lights/art/0x2000-lever-down.bmp", true},
                                           LeverCase{"up", "lights/art/0x2003-lever-up.bmp", false}),
                         [](const auto& test) { return std::string(test.param.name); });

// Sizes of the 4-connected patches of non-black pixels.
std::vector<std::vector<std::pair<int, int>>> patches(const IndexedBitmap& b) {
    // Each entry lists the pixel coordinates of one patch, so a caller can take both its size and
    // its shades. A patch is flood-filled from its first pixel in row order, and touching at a
    // corner alone does not join two patches.
    std::vector<std::vector<std::pair<int, int>>> out;
    std::vector<bool> seen(b.pixels().size(), false);
    for (int y = 0; y < b.height(); ++y) {
        for (int x = 0; x < b.width(); ++x) {
            if (seen[std::size_t(y * b.width() + x)] || is_black(b.colour_at(x, y))) {
                continue;
            }
            std::vector<std::pair<int, int>> patch;
            std::vector<std::pair<int, int>> todo{{x, y}};
            seen[std::size_t(y * b.width() + x)] = true;
            while (!todo.empty()) {
                const auto [px, py] = todo.back();
                todo.pop_back();
                patch.emplace_back(px, py);
                for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    const int nx = px + dx;
                    const int ny = py + dy;
                    // The contains check must come first: at nx = -1 the index would name the last
                    // pixel of the row above, or lie before the vector.
                    if (b.contains(nx, ny) && !seen[std::size_t(ny * b.width() + nx)] &&
                        !is_black(b.colour_at(nx, ny))) {
                        // Marked when queued, not when taken out, so a pixel reached from two
                        // neighbours enters the patch once.
                        seen[std::size_t(ny * b.width() + nx)] = true;
                        todo.emplace_back(nx, ny);
                    }
                }
            }
            out.push_back(patch);
        }
    }
    return out;
}

TEST(LightsBackground, SixShadedScrewsOnBlack) {
    const IndexedBitmap b = committed_bitmap(background_file);
    const auto screws = patches(b);
    ASSERT_EQ(screws.size(), 6u);
    for (const auto& screw : screws) {
        EXPECT_GE(screw.size(), 30u) << "a screw head, not a stray dot";
        int darkest = 255;
        int brightest = 0;
        for (auto [x, y] : screw) {
            darkest = std::min(darkest, brightness(b.colour_at(x, y)));
            brightest = std::max(brightest, brightness(b.colour_at(x, y)));
        }
        EXPECT_GT(brightest - darkest, 80) << "shaded, with a dark slot";
    }
}

TEST(LightsBackground, ScrewsSitWhereNoLeverCoversThem) {
    const IndexedBitmap background = committed_bitmap(background_file);
    for (const char* file : {"lights/art/0x2000-lever-down.bmp", "lights/art/0x2003-lever-up.bmp"}) {
        const IndexedBitmap lever = committed_bitmap(file);
        for (int offset : switch_x) {
            for (int y = 0; y < 50; ++y) {
                for (int x = 0; x < 50; ++x) {
                    // At offset 150 the lever's column 49 falls on gauge column 199, outside the
                    // background, and is skipped before its colour is read.
                    if (!is_black(lever.colour_at(x, y)) && background.contains(offset + x, y)) {
                        EXPECT_TRUE(is_black(background.colour_at(offset + x, y)))
                            << file << " at gauge " << offset + x << "," << y << " covers a screw";
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace art
