/*
 * Checks the background, number strips and masks of a panel against tables of expected geometry.
 * Strip tests first split a strip into bands of inked rows, then compare each band with its number
 * as the panel font would render it. Background tests share the window table in groups, from which
 * they derive where black, bevel, label and comma pixels may lie. Colours are judged mostly by
 * brightness, so the thresholds decide what counts as ink.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "art_test_support.h"
#include "core/pixel_font.h"

namespace art {
namespace {

using testing::brightness;
using testing::committed_bitmap;
using testing::is_black;

constexpr const char* background_file = "kivo-set/art/0x1000-background.bmp";
constexpr const char* narrow_strip_file = "kivo-set/art/0x2000-narrow-strip.bmp";
constexpr const char* wide_strip_file = "kivo-set/art/0x3000-wide-strip.bmp";

struct FileCase {
    const char* file;
    int width;
    int height;
};

constexpr FileCase files[] = {
    {background_file, 180, 70},
    {narrow_strip_file, 13, 111},
    {"kivo-set/art/0x2003-narrow-mask.bmp", 13, 13},
    {wide_strip_file, 15, 189},
    {"kivo-set/art/0x3003-wide-mask.bmp", 15, 13},
};

// Palettes are compared entry by entry in order, so a given index must mean the same colour in
// each file; the same colours in another order would fail.
TEST(KivoSetArt, SizesAndOneShared118ColourPalette) {
    const std::vector<Rgb> shared = committed_bitmap(background_file).palette();
    EXPECT_EQ(shared.size(), 118u);
    for (const FileCase& f : files) {
        const IndexedBitmap b = committed_bitmap(f.file);
        EXPECT_EQ(b.width(), f.width) << f.file;
        EXPECT_EQ(b.height(), f.height) << f.file;
        EXPECT_EQ(b.palette(), shared) << f.file;
    }
}

TEST(KivoSetArt, MasksAreAllBlack) {
    for (const char* file : {"kivo-set/art/0x2003-narrow-mask.bmp", "kivo-set/art/0x3003-wide-mask.bmp"}) {
        const IndexedBitmap b = committed_bitmap(file);
        for (int y = 0; y < b.height(); ++y) {
            for (int x = 0; x < b.width(); ++x) {
                ASSERT_TRUE(is_black(b.colour_at(x, y))) << file << " at " << x << "," << y;
            }
        }
    }
}

struct StripCase {
    const char* name;
    const char* file;
    int first_number;
    int count;
    int height;

    friend void PrintTo(const StripCase& c, std::ostream* os) { *os << c.file; }
};

class KivoSetStrip : public ::testing::TestWithParam<StripCase> {};

bool is_ink(Rgb c) { return brightness(c) > 160; }

TEST_P(KivoSetStrip, HasNoBlackSoNothingShowsThrough) {
    const IndexedBitmap b = committed_bitmap(GetParam().file);
    for (int y = 0; y < b.height(); ++y) {
        for (int x = 0; x < b.width(); ++x) {
            ASSERT_FALSE(is_black(b.colour_at(x, y))) << x << "," << y;
        }
    }
}

// Rows from first up to but not including end, so end - first is the height.
struct RowBand {
    int first;
    int end;
};

// Runs of rows with ink, top to bottom: one per entry, since entries are
// apart by at least one row of bare drum and every figure's rows all hold ink.
std::vector<RowBand> ink_bands(const IndexedBitmap& b) {
    std::vector<RowBand> bands;
    for (int y = 0; y < b.height(); ++y) {
        bool inked = false;
        for (int x = 0; x < b.width(); ++x) inked = inked || is_ink(b.colour_at(x, y));
        if (!inked) continue;
        // A band grows only while the inked rows touch. Ink in rows 3, 4, 5 and 7 gives {3, 6} and
        // {7, 8}.
        if (!bands.empty() && bands.back().end == y) {
            bands.back().end = y + 1;
        } else {
            bands.push_back({y, y + 1});
        }
    }
    return bands;
}

// Where each entry lies is the drum tests' matter (they place the windows as
// the host does); here each entry's ink must read as its number in the panel
// font and stay clear of the strip's side edges.
TEST_P(KivoSetStrip, EachEntryReadsAsItsNumber) {
    const StripCase& c = GetParam();
    const IndexedBitmap b = committed_bitmap(c.file);
    ASSERT_EQ(b.height(), c.height);
    const PixelFont& font = panel_font();
    const std::vector<RowBand> bands = ink_bands(b);
    // Must stop the test on a mismatch, because the loop below indexes bands by entry number.
    ASSERT_EQ(int(bands.size()), c.count) << "entries apart by bare rows";
    for (int k = 0; k < c.count; ++k) {
        const RowBand band = bands[std::size_t(k)];
        EXPECT_EQ(band.end - band.first, font.height()) << "entry " << k;
        // Leftmost ink column over the whole band. It is taken as column 0 of the first digit's
        // cell, so the entry may sit anywhere across the strip, but the figures are compared
        // relative to this point.
        int left = b.width();
        for (int y = band.first; y < band.end; ++y) {
            for (int x = 0; x < b.width(); ++x) {
                if (is_ink(b.colour_at(x, y))) left = std::min(left, x);
            }
        }
        const std::string text = std::to_string(c.first_number + k);
        const int text_width = font.text_width(text);
        const int cell = font.width() + 1;  // the drum figures are monospaced
        EXPECT_GE(left, 1) << "entry " << k;
        // Keeps the last column bare: on a 13-wide strip the text may reach column 11 at most.
        EXPECT_LE(left + text_width, b.width() - 1) << "entry " << k << " runs into the edge";
        for (int y = band.first; y < band.end; ++y) {
            for (int x = 0; x < b.width(); ++x) {
                const int gx = x - left;
                const int gy = y - band.first;
                bool expected = false;
                // The range checks must come before the division and the glyph lookup, since gx is
                // negative left of the text. The last condition skips the blank column between
                // digits: were the font 5 wide, cell would be 6, gx 5 a gap, and gx 8 column 2 of
                // the second digit.
                if (gx >= 0 && gx < text_width && gy >= 0 && gy < font.height() && gx % cell < font.width()) {
                    expected = font.ink(text[std::size_t(gx / cell)], gx % cell, gy);
                }
                // Compared over the full strip width, so stray ink beside the figure fails as
                // surely as a missing pixel.
                EXPECT_EQ(is_ink(b.colour_at(x, y)), expected) << "entry " << k << " (" << text << ") at " << x << "," << y;
            }
        }
    }
}

// The narrow strip counts 0 to 9 and the wide one 1 to 17, with no leading zeros, since the
// expected text comes from std::to_string.
INSTANTIATE_TEST_SUITE_P(Strips, KivoSetStrip,
                         ::testing::Values(StripCase{"narrow", narrow_strip_file, 0, 10, 111},
                                           StripCase{"wide", wide_strip_file, 1, 17, 189}),
                         [](const auto& test) { return std::string(test.param.name); });

struct Window {
    int x;
    int y;
    int width;
};

struct WindowGroupCase {
    const char* label;
    std::vector<Window> windows;
    // Index into windows. For ADF1 the value 2 means the gap between the windows at x 42 and x 68.
    int comma_after;  // the comma sits between this window and the next
};

// The first window of each group is 15 wide like the wide strip, the others 13 like the narrow
// one.
const std::vector<WindowGroupCase> groups = {
    {"ADF1", {{8, 16, 15}, {26, 16, 13}, {42, 16, 13}, {68, 16, 13}}, 2},
    {"ADF2", {{98, 16, 15}, {116, 16, 13}, {132, 16, 13}, {158, 16, 13}}, 2},
    {"VOR1", {{8, 51, 15}, {26, 51, 13}, {52, 51, 13}, {68, 51, 13}}, 1},
    {"VOR2", {{98, 51, 15}, {116, 51, 13}, {142, 51, 13}, {158, 51, 13}}, 1},
};
constexpr int window_height = 13;

// Counts palette indexes, not colours, so two entries of equal colour are tallied apart. On a tie
// the lowest index wins, as the map is sorted and only a larger count replaces the best. The
// bitmap must have at least one pixel.
Rgb most_common_colour(const IndexedBitmap& b) {
    std::map<std::uint8_t, int> counts;
    for (std::uint8_t i : b.pixels()) {
        ++counts[i];
    }
    auto best = counts.begin();
    for (auto it = counts.begin(); it != counts.end(); ++it) {
        if (it->second > best->second) {
            best = it;
        }
    }
    return b.palette()[best->first];
}

// Right and bottom edges are exclusive: the window {8, 16, 15} covers x 8 to 22 and y 16 to 28.
bool inside_a_window(int x, int y) {
    for (const auto& g : groups) {
        for (const Window& w : g.windows) {
            if (x >= w.x && x < w.x + w.width && y >= w.y && y < w.y + window_height) {
                return true;
            }
        }
    }
    return false;
}

TEST(KivoSetBackground, DarkGreyPanelBlackOnlyInTheWindows) {
    const IndexedBitmap b = committed_bitmap(background_file);
    const Rgb panel = most_common_colour(b);
    EXPECT_GT(brightness(panel), 30);
    EXPECT_LT(brightness(panel), 110);
    for (int y = 0; y < b.height(); ++y) {
        for (int x = 0; x < b.width(); ++x) {
            // Tests both directions at once: a black pixel outside the windows fails, and so does
            // a non-black one inside.
            EXPECT_EQ(is_black(b.colour_at(x, y)), inside_a_window(x, y)) << x << "," << y;
        }
    }
}

TEST(KivoSetBackground, WindowsAreRecessedByAThinBevel) {
    const IndexedBitmap b = committed_bitmap(background_file);
    const int panel = brightness(most_common_colour(b));
    for (const auto& g : groups) {
        for (const Window& w : g.windows) {
            for (int x = w.x; x < w.x + w.width; ++x) {
                // The edge above and to the left must be darker than the panel, the one below and
                // to the right lighter, which makes the window look sunken. Corner pixels are not
                // tested.
                EXPECT_LT(brightness(b.colour_at(x, w.y - 1)), panel) << g.label << " above at x " << x;
                EXPECT_GT(brightness(b.colour_at(x, w.y + window_height)), panel) << g.label << " below at x " << x;
                EXPECT_EQ(brightness(b.colour_at(x, w.y - 2)), panel) << g.label << " bevel is one pixel thin";
            }
            for (int y = w.y; y < w.y + window_height; ++y) {
                EXPECT_LT(brightness(b.colour_at(w.x - 1, y)), panel) << g.label << " left at y " << y;
                EXPECT_GT(brightness(b.colour_at(w.x + w.width, y)), panel) << g.label << " right at y " << y;
            }
        }
    }
}

// Bright pixels within rect, as (x, y) relative to their top-left corner.
std::vector<std::pair<int, int>> bright_pixels(const IndexedBitmap& b, int left, int top, int right, int bottom) {
    std::vector<std::pair<int, int>> found;
    int x0 = right;
    int y0 = bottom;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            if (brightness(b.colour_at(x, y)) > 150) {
                found.emplace_back(x, y);
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
            }
        }
    }
    // Shifting to the ink's own corner makes the result independent of where the text stands. With
    // nothing found the loop does not run and the list stays empty.
    for (auto& [x, y] : found) {
        x -= x0;
        y -= y0;
    }
    return found;
}

TEST(KivoSetBackground, EachGroupIsLabelledAboveItsWindows) {
    const IndexedBitmap b = committed_bitmap(background_file);
    const PixelFont& font = panel_font();
    for (const auto& g : groups) {
        const Window& first = g.windows.front();
        const Window& last = g.windows.back();
        // For windows at y 16 this scans rows 3 to 14, leaving out row 15, which is the bevel.
        const auto label = bright_pixels(b, first.x, first.y - 13, last.x + last.width, first.y - 1);

        IndexedBitmap expected(font.text_width(g.label), font.height(), {{0, 0, 0}, {255, 255, 255}});
        draw_text(expected, font, 0, 0, g.label, 1);
        // Filled row by row like bright_pixels, because the vectors are compared in order. These
        // coordinates are not shifted, so a match needs label ink in both column 0 and row 0 of
        // the rendered text.
        std::vector<std::pair<int, int>> expected_ink;
        for (int y = 0; y < expected.height(); ++y) {
            for (int x = 0; x < expected.width(); ++x) {
                if (expected.at(x, y) == 1) {
                    expected_ink.emplace_back(x, y);
                }
            }
        }
        EXPECT_EQ(label, expected_ink) << g.label;
    }
}

TEST(KivoSetBackground, DecimalCommaBetweenUnitsAndTenths) {
    const IndexedBitmap b = committed_bitmap(background_file);
    for (const auto& g : groups) {
        for (std::size_t i = 0; i + 1 < g.windows.size(); ++i) {
            const Window& w = g.windows[i];
            const Window& next = g.windows[i + 1];
            // One column is trimmed at each side to miss the bevels, and two rows are added below
            // the window for the comma's tail. In ADF1 the comma gap scans x 56 to 66, while the
            // gap after the first window leaves just x 24.
            const auto ink = bright_pixels(b, w.x + w.width + 1, w.y, next.x - 1, w.y + window_height + 2);
            if (int(i) == g.comma_after) {
                EXPECT_GE(ink.size(), 4u) << g.label << " comma";
                EXPECT_LE(ink.size(), 10u) << g.label << " comma";
            } else {
                EXPECT_TRUE(ink.empty()) << g.label << " no comma after window " << i;
            }
        }
    }
}

}  // namespace
}  // namespace art
