// The host's text: letters inside the box the measures give, descenders below
// the line, proportional and anti-aliased, clipped, and UTF-8 or Latin-1.
// Built twice: against FreeType, and against the letters baked for Windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "text.h"

namespace {

#if defined(GAUGE_BAKED_GLYPHS)
constexpr bool kBakedLetters = true;
#else
constexpr bool kBakedLetters = false;
#endif

constexpr host::Rgb kPaper = 0x102030;
constexpr host::Rgb kInk = 0xF0C080;

struct Ink {
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;  // the lit pixels' bounds, right and bottom included
    int partial = 0;                                              // pixels between paper and ink
};

Ink InkOf(const host::Canvas& canvas) {
    Ink ink;
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x) {
            const host::Rgb pixel = canvas.At(x, y);
            if (pixel == kPaper) continue;
            ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
            ink.partial += pixel != kInk;
        }
    return ink;
}

host::Canvas Drawn(const std::string& text, int size = host::kTextSize) {
    host::Canvas canvas(400, 60, kPaper);
    host::DrawText(canvas, 10, 10, text, kInk, size);
    return canvas;
}

class TextBox : public ::testing::TestWithParam<const char*> {};

TEST_P(TextBox, EveryLetterLiesInsideTheMeasuredBoxAndFillsItsWidth) {
    for (const int size : {host::kTextSize, host::kLargeTextSize}) {
        const std::string text = GetParam();
        const Ink ink = InkOf(Drawn(text, size));
        const int width = host::TextWidth(text, size), height = host::LineHeight(size);
        ASSERT_GE(ink.right, 0) << text << ": nothing drawn";
        EXPECT_GE(ink.left, 10) << text;
        EXPECT_GE(ink.top, 10) << text;
        EXPECT_LT(ink.right, 10 + width) << text;
        EXPECT_LT(ink.bottom, 10 + height) << text;
        // The measure is not much wider than the ink: at most the last letter's spacing.
        EXPECT_GE(ink.right, 10 + width - 3) << text;
    }
}

INSTANTIATE_TEST_SUITE_P(Text, TextBox,
                         ::testing::Values("ground", "Ag|jy", "W", "start: 1400 m above the ground", "{[(Qg)]}", "_", "gear down and locked"));

TEST(Text, DescendersReachBelowTheLineAndDigitsSitOnIt) {
    // The lowest ink of each letter, all drawn from the same line.
    const auto bottom = [](const char* letter) { return InkOf(Drawn(letter)).bottom; };
    const int line = bottom("o");
    EXPECT_EQ(bottom("9"), line);
    EXPECT_EQ(bottom("n"), line);
    for (const char* descender : {"g", "p", "q", "y", "j"}) EXPECT_GE(bottom(descender), line + 2) << descender;
    EXPECT_NE(Drawn("ground").pixels, Drawn("9round").pixels);
}

TEST(Text, LettersAreProportionalAndAntiAliased) {
    EXPECT_LT(2 * host::TextWidth("iiiiii"), host::TextWidth("mmmmmm"));
    // The baked letters have one size.
    if (!kBakedLetters) {
        EXPECT_LT(host::TextWidth("ground", host::kTextSize), host::TextWidth("ground", host::kLargeTextSize));
    }
    // Edges blend the ink into the paper: every pixel lies between the two, channel by channel, and many lie strictly between.
    const host::Canvas canvas = Drawn("radio altimeter passing 60 m");
    for (const host::Rgb pixel : canvas.pixels)
        for (const int shift : {16, 8, 0}) {
            const unsigned value = (pixel >> shift) & 0xFF, paper = (kPaper >> shift) & 0xFF, ink = (kInk >> shift) & 0xFF;
            ASSERT_GE(value, std::min(paper, ink));
            ASSERT_LE(value, std::max(paper, ink));
        }
    EXPECT_GT(InkOf(canvas).partial, 40);
}

struct ClipCase {
    const char* name;
    int x, y;
    host::TextClip clip;
};

class TextClipping : public ::testing::TestWithParam<ClipCase> {};

TEST_P(TextClipping, OnlyThePartInsideTheClipAndTheCanvasIsDrawn) {
    const ClipCase& c = GetParam();
    const std::string text = "Ag|jy ground";
    constexpr int kWidth = 60, kHeight = 20, kMargin = 60;
    // The same text unclipped, on a canvas with room around it.
    host::Canvas whole(kWidth + 2 * kMargin, kHeight + 2 * kMargin, kPaper);
    host::DrawText(whole, c.x + kMargin, c.y + kMargin, text, kInk);
    host::Canvas clipped(kWidth, kHeight, kPaper);
    host::DrawText(clipped, c.x, c.y, text, kInk, host::kTextSize, c.clip);
    int shown = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const bool inside = x >= c.clip.left && x < c.clip.right && y >= c.clip.top && y < c.clip.bottom;
            const host::Rgb want = inside ? whole.At(x + kMargin, y + kMargin) : kPaper;
            ASSERT_EQ(clipped.At(x, y), want) << "at " << x << ", " << y;
            shown += clipped.At(x, y) != kPaper;
        }
    EXPECT_GT(shown, 0) << "the case shows no text at all";
}

INSTANTIATE_TEST_SUITE_P(Text, TextClipping,
                         ::testing::Values(ClipCase{"WholeCanvas", 2, 2, {}}, ClipCase{"OffTheTopLeft", -9, -6, {}},
                                           ClipCase{"OffTheBottomRight", 30, 12, {}}, ClipCase{"ABox", 0, 2, {5, 4, 33, 12}},
                                           ClipCase{"ABoxReachingOffTheCanvas", 5, 0, {-20, -20, 25, 100}}),
                         [](const ::testing::TestParamInfo<ClipCase>& param) { return std::string(param.param.name); });

TEST(Text, AnEmptyClipOrTextDrawsNothing) {
    host::Canvas canvas(40, 20, kPaper);
    host::DrawText(canvas, 2, 2, "ground", kInk, host::kTextSize, {10, 0, 10, 20});
    host::DrawText(canvas, 2, 2, "", kInk);
    EXPECT_EQ(InkOf(canvas).right, -1);
    EXPECT_EQ(host::TextWidth(""), 0);
}

TEST(Text, Utf8AndLatin1ReadAlikeAndBrokenBytesStillShow) {
    // Ö in UTF-8 and in Latin-1; the baked letters show any letter beyond ASCII as '?'.
    const std::string umlaut = kBakedLetters ? "H?he" : "H\xC3\xB6he";
    EXPECT_EQ(Drawn("H\xC3\xB6he").pixels, Drawn(umlaut).pixels);
    EXPECT_EQ(Drawn("H\xF6he").pixels, Drawn(umlaut).pixels);
    // An overlong '/' is two Latin-1 letters, not a slash.
    EXPECT_NE(Drawn("a\xC0\xAF").pixels, Drawn("a/").pixels);
    EXPECT_EQ(Drawn("a\xC0\xAF").pixels, Drawn(kBakedLetters ? "a??" : "a\xC3\x80\xC2\xAF").pixels);
    // A cut-off sequence is Latin-1 too, where a C1 control shows as the stand-in letter, as any control does.
    const std::string stand_in = kBakedLetters ? "?" : "\xEF\xBF\xBD";
    EXPECT_EQ(Drawn("x\xE2\x82").pixels, Drawn(kBakedLetters ? "x??" : "x\xC3\xA2" + stand_in).pixels);
    EXPECT_EQ(Drawn("x\x01y").pixels, Drawn("x" + stand_in + "y").pixels);
    EXPECT_GT(host::TextWidth("x\x01y"), host::TextWidth("xy"));
}

// Lines are filled as far as they fit, and never cut a UTF-8 letter; a
// width narrower than a letter leaves each letter on a line of its own.
TEST(Text, FitLinesFillsEachLineAndCutsNoLetter) {
    const std::string text = "Qarv.Lumo.Ralt: H\xC3\xB6henmesser \xE2\x80\x94 background > height needle";
    for (const int width : {1, 20, 45, 90, 400}) {
        const std::vector<std::string> lines = host::FitLines(text, width);
        ASSERT_FALSE(lines.empty()) << width;
        std::string joined;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string& line = lines[i];
            joined += line;
            ASSERT_FALSE(line.empty()) << width;
            EXPECT_NE(static_cast<unsigned char>(line[0]) & 0xC0, 0x80) << "a line begins inside a letter at width " << width << ": " << line;
            const bool one_letter = host::FitLines(line, 1).size() == 1;
            EXPECT_TRUE(host::TextWidth(line) <= width || one_letter) << width << ": " << line;
            if (i + 1 < lines.size()) {
                // The next line's first letter would not have fitted on this one.
                const std::string first_next = host::FitLines(lines[i + 1], 1).front();
                EXPECT_GT(host::TextWidth(line + first_next), width) << width << ": " << line;
            }
        }
        EXPECT_EQ(joined, text) << width;
    }
    EXPECT_EQ(host::FitLines(text, 400).size(), 1u);
    EXPECT_EQ(host::FitLines("abc", 1), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(host::FitLines("", 100).empty());
}

}  // namespace
