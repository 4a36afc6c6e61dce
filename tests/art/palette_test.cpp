/*
 * Pins down how palettes are built and how scenes are drawn with them. A builder gathers distinct
 * colours and hands over a palette only when their number matches the one asked for. From there
 * nearest_index picks among the permitted entries, and render_scene samples a function of position
 * and blends by coverage into an indexed or a true-colour picture.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/palette.h"
#include "core/scene_renderer.h"

namespace art {
namespace {

TEST(PaletteBuilder, RampRunsFromEndToEndWithoutRepeats) {
    PaletteBuilder p;
    p.add_ramp({10, 20, 30}, {110, 220, 130}, 11);
    const Palette palette = p.build(11);
    EXPECT_EQ(palette.front(), (Rgb{10, 20, 30}));
    EXPECT_EQ(palette.back(), (Rgb{110, 220, 130}));
    // Eleven entries make ten steps of (10, 20, 10), so entry 5 is (10 + 50, 20 + 100, 30 + 50).
    EXPECT_EQ(palette[5], (Rgb{60, 120, 80}));
    EXPECT_EQ(std::set<Rgb>(palette.begin(), palette.end()).size(), palette.size());
}

TEST(PaletteBuilder, PathPassesThroughItsStops) {
    PaletteBuilder p;
    p.add_path({{0, 0, 0}, {100, 0, 0}, {100, 100, 0}}, 21);
    const Palette palette = p.build(21);
    // The two legs of ten steps share the middle stop, which counts once: 1 + 10 + 10 = 21
    // entries.
    EXPECT_EQ(palette[10], (Rgb{100, 0, 0}));
    EXPECT_EQ(palette[20], (Rgb{100, 100, 0}));
}

TEST(PaletteBuilder, RefusesRepeatsAndWrongCounts) {
    PaletteBuilder p;
    p.add({1, 2, 3});
    EXPECT_THROW(p.add({1, 2, 3}), std::logic_error);
    // Between 5 and 6 there are just two whole greys, so four entries must repeat.
    EXPECT_THROW(p.add_ramp({5, 5, 5}, {6, 6, 6}, 4), std::logic_error) << "a ramp too short to be distinct";
    PaletteBuilder q;
    q.add_ramp({0, 0, 0}, {200, 200, 200}, 5);
    EXPECT_THROW(q.build(4), std::logic_error);
    EXPECT_THROW(q.build(6), std::logic_error);
    EXPECT_NO_THROW(q.build(5));
}

TEST(NearestIndex, PicksClosestAmongAllowedOnly) {
    const Palette palette{{0, 0, 0}, {100, 0, 0}, {200, 0, 0}, {250, 250, 250}};
    EXPECT_EQ(nearest_index(palette, all_but_black(palette), {170, 10, 0}), 2);
    EXPECT_EQ(nearest_index(palette, all_but_black(palette), {5, 5, 5}), 1) << "black is never chosen";
    EXPECT_EQ(nearest_index(palette, {3}, {170, 10, 0}), 3);
    EXPECT_THROW(nearest_index(palette, {}, {0, 0, 0}), std::invalid_argument);
}

TEST(RenderScene, BlendsCoverageAndLeavesFaintEdgesAlone) {
    PaletteBuilder p;
    p.add(black);
    // Steps of 25 put grey 125 in the palette itself, so the half-covered pixel has an exact
    // match.
    p.add_ramp({25, 25, 25}, {250, 250, 250}, 10);
    IndexedBitmap b(4, 1, p.build(11));
    // White over the left 2.5 pixels, then a sliver of pixel 3.
    const Scene scene = [](double x, double) -> std::optional<Colour> {
        if (x < 2.5 || (x > 3.0 && x < 3.1)) {
            return Colour{250, 250, 250};
        }
        return std::nullopt;
    };
    RenderOptions options;
    options.samples_per_axis = 8;
    render_scene(b, {0, 0, 4, 1}, scene, options);
    EXPECT_EQ(b.colour_at(0, 0), (Rgb{250, 250, 250}));
    EXPECT_EQ(b.colour_at(1, 0), (Rgb{250, 250, 250}));
    EXPECT_EQ(b.colour_at(2, 0), (Rgb{125, 125, 125})) << "half covered, blended over black";
    // At most one of the eight sample columns hits the sliver. Blended at an eighth it would come
    // to about 31 and take grey 25, so index 0 shows that the pixel was left alone.
    EXPECT_EQ(b.at(3, 0), 0) << "below the coverage threshold";
}

TEST(RenderSceneInTrueColour, BlendsEveryCoveredPixelByItsCoverageAndStaysInsideTheClip) {
    RgbImage image(5, 1, {100, 0, 200});
    // Red over the left 2.25 pixels, then a sliver of pixel 3 (kept: true colour has no threshold).
    const Scene scene = [](double x, double) -> std::optional<Colour> {
        if (x < 2.25 || (x > 3.0 && x < 3.125)) {
            return Colour{200, 40, 0};
        }
        return std::nullopt;
    };
    render_scene(image, {0, 0, 4, 1}, scene, 8);
    EXPECT_EQ(image.at(0, 0), (Rgb{200, 40, 0}));
    EXPECT_EQ(image.at(1, 0), (Rgb{200, 40, 0}));
    // A quarter of the way from the old colour to the new: 100 + 25, 0 + 10 and 200 - 50. The
    // eighth below gives 112.5 in red, which rounds up to 113.
    EXPECT_EQ(image.at(2, 0), (Rgb{125, 10, 150})) << "a quarter covered";
    EXPECT_EQ(image.at(3, 0), (Rgb{113, 5, 175})) << "an eighth covered";
    EXPECT_EQ(image.at(4, 0), (Rgb{100, 0, 200})) << "outside the clip";
    // A clip reaching past the picture is cut to it.
    EXPECT_NO_THROW(render_scene(image, {-3, -3, 9, 9}, scene, 2));
}

}  // namespace
}  // namespace art
