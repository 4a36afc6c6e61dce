/*
 * Holds the bitmap fonts to their cell sizes, required characters and glyph shapes, then checks
 * text drawing pixel by pixel. Text runs left to right with one blank column between characters,
 * spaces included. Monospaced fonts give each character the full cell, while proportional ones use
 * each glyph's own width and a separate width for the space.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "core/pixel_font.h"

namespace art {
namespace {

// Flattens the cell row by row into a value that a set can order, so two glyphs match only if they
// agree at each pixel.
std::vector<bool> ink_of(const PixelFont& font, char c) {
    std::vector<bool> ink;
    for (int y = 0; y < font.height(); ++y) {
        for (int x = 0; x < font.width(); ++x) {
            ink.push_back(font.ink(c, x, y));
        }
    }
    return ink;
}

struct FontCase {
    const char* name;
    // A function instead of a reference, so the font is fetched when a test runs, not while the
    // parameter list is built.
    const PixelFont& (*font)();
    int width;
    int height;
    std::string must_have;

    friend void PrintTo(const FontCase& c, std::ostream* os) { *os << c.name << " font"; }
};

class PixelFonts : public ::testing::TestWithParam<FontCase> {};

TEST_P(PixelFonts, HasItsSizeAndCharacters) {
    const FontCase& c = GetParam();
    const PixelFont& font = c.font();
    EXPECT_EQ(font.width(), c.width);
    EXPECT_EQ(font.height(), c.height);
    for (char ch : c.must_have) {
        EXPECT_TRUE(font.has(ch)) << ch;
    }
}

TEST_P(PixelFonts, EveryGlyphFillsTheCellHeightAndIsUnique) {
    const PixelFont& font = GetParam().font();
    std::set<std::vector<bool>> seen_digits;
    std::set<std::vector<bool>> seen_letters;
    for (char ch : font.characters()) {
        bool top = false;
        bool bottom = false;
        for (int x = 0; x < font.width(); ++x) {
            top = top || font.ink(ch, x, 0);
            bottom = bottom || font.ink(ch, x, font.height() - 1);
        }
        EXPECT_TRUE(top && bottom) << "'" << ch << "' should stand on the baseline and reach the cap height";
        // O and 0 may look alike; within digits and within letters everything must differ.
        auto& seen = std::isdigit(static_cast<unsigned char>(ch)) ? seen_digits : seen_letters;
        // The insert reports false when an equal pattern is already in the set.
        EXPECT_TRUE(seen.insert(ink_of(font, ch)).second) << "'" << ch << "' looks like another glyph";
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, PixelFonts,
                         ::testing::Values(FontCase{"panel", panel_font, 5, 7, "0123456789ADFORV"},
                                           FontCase{"placard", placard_font, 5, 7, "0123456789ADFGHILMNOPTUW"},
                                           FontCase{"dial", dial_font, 4, 6, "0123456789"}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(DrawText, PutsEachGlyphOneColumnApart) {
    const PixelFont& font = panel_font();
    EXPECT_EQ(font.text_width("VOR1"), 4 * 5 + 3);
    IndexedBitmap b(30, 9, {{0, 0, 0}, {255, 255, 255}});
    // From x = 2, A takes columns 2 to 6, the space 8 to 12 and F 14 to 18, with columns 7 and 13
    // left blank as gaps.
    draw_text(b, font, 2, 1, "A F", 1);
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 30; ++x) {
            bool expected = false;
            if (y >= 1 && y < 8 && x >= 2 && x < 7) {
                expected = font.ink('A', x - 2, y - 1);
            } else if (y >= 1 && y < 8 && x >= 14 && x < 19) {
                expected = font.ink('F', x - 14, y - 1);
            }
            EXPECT_EQ(b.at(x, y) == 1, expected) << x << "," << y;
        }
    }
    EXPECT_THROW(draw_text(b, font, 0, 0, "a", 1), std::out_of_range);
}

TEST(ProportionalFont, EachGlyphTakesItsOwnWidthAndASpaceItsSpaceWidth) {
    // The height is 2 and the space 3 columns wide, while the glyphs take their widths, 1 and 3,
    // from their rows.
    const PixelFont font = PixelFont::proportional(2, 3, {{'i', {"#", "#"}}, {'m', {"#.#", "###"}}});
    EXPECT_EQ(font.width(), 3) << "the widest glyph";
    EXPECT_EQ(font.glyph_width('i'), 1);
    EXPECT_EQ(font.glyph_width(' '), 3);
    EXPECT_EQ(font.text_width("im i"), 1 + 1 + 3 + 1 + 3 + 1 + 1);
    EXPECT_EQ(font.text_width(""), 0);
    EXPECT_FALSE(font.ink('i', 1, 0)) << "nothing past a narrow glyph's own columns";

    RgbImage image(12, 2, {9, 9, 9});
    draw_text(image, font, 1, 0, "mi i", {200, 100, 0});
    // Starting at column 1, m covers 1 to 3, i column 5, the space 7 to 9 and the last i column
    // 11, the final column of the picture.
    const std::string expected[2] = {".#.#.#.....#", ".###.#.....#"};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 12; ++x) {
            EXPECT_EQ(image.at(x, y) == (Rgb{200, 100, 0}), expected[y][std::size_t(x)] == '#') << x << "," << y;
        }
    }
}

TEST(ProportionalFont, RefusesAGlyphWhoseRowsDiffer) {
    EXPECT_THROW(PixelFont::proportional(2, 2, {{'x', {"#.", "#"}}}), std::logic_error);
    EXPECT_THROW(PixelFont::proportional(2, 2, {{'x', {"", ""}}}), std::logic_error);
    // A proportional font would take these rows as a glyph one column wide; this constructor fixes
    // the cell at 2.
    EXPECT_THROW(PixelFont(2, 2, {{'x', {"#", "#"}}}), std::logic_error) << "a monospaced glyph of the wrong width";
}

}  // namespace
}  // namespace art
