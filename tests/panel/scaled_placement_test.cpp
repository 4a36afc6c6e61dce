// Gauges drawn at another size than their picture: the picture is resized by
// area averaging, and clicks map back into the gauge's own coordinates.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "host_error.h"
#include "module_finder.h"
#include "module_paths.h"
#include "panel_loader.h"
#include "picture_scaler.h"
#include "renderer.h"
#include "scratch_folder.h"

namespace {

// The scaled picture laid over a canvas of one colour.
host::Canvas ScaledOver(const host::Canvas& source, int width, int height, host::Rgb below = 0) {
    // The scaled picture is judged after it is laid over a known colour, because its clear and
    // partly covered pixels get their final colour only from what lies below them.
    host::Canvas target(width, height, below);
    host::LayOver(target, host::ScalePicture(source, width, height), 0, 0);
    return target;
}

// The colour a falls where x + y is even and b where it is odd, so any 2 by 2 block holds two
// pixels of each.
host::Canvas Checkerboard(int width, int height, host::Rgb a, host::Rgb b) {
    host::Canvas canvas(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) canvas.At(x, y) = (x + y) % 2 ? b : a;
    return canvas;
}

TEST(ScalePicture, EnlargingByAWholeFactorRepeatsEachPixel) {
    host::Canvas source(3, 2);
    // Six different colours, from 0x100000 to 0x600005, so a pixel taken from the wrong place
    // cannot match by chance.
    for (int i = 0; i < 6; ++i) source.pixels[static_cast<std::size_t>(i)] = static_cast<host::Rgb>(0x100000 * (i + 1) + i);
    const host::Canvas big = ScaledOver(source, 9, 4);
    // The factors differ, 3 across and 2 down, which would expose swapped axes. Pixel (7, 3), for
    // one, must be source pixel (2, 1).
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 9; ++x) EXPECT_EQ(big.At(x, y), source.At(x / 3, y / 2)) << x << "," << y;
}

TEST(ScalePicture, HalvingAveragesEachBlockOfFour) {
    const host::Canvas small = ScaledOver(Checkerboard(8, 6, 0xFF0000, 0x0000FF), 4, 3);
    ASSERT_EQ(small.width, 4);
    // Two red and two blue pixels average to 510 / 4 = 127.5 in both channels, and the expected
    // 0x80 shows that halves round up.
    for (host::Rgb pixel : small.pixels) EXPECT_EQ(pixel, 0x800080u);
}

TEST(ScalePicture, AnUnevenFactorKeepsAnEvenColourEven) {
    const host::Canvas flat(65, 149, 0x336699);
    // At 65 to 57 and 149 to 131 the target pixels cut through source pixels, so the shares are
    // fractions. They must still add up to a whole, or rounding would shift the flat colour in
    // places.
    const host::Canvas scaled = ScaledOver(flat, 57, 131);
    ASSERT_EQ(scaled.height, 131);
    for (host::Rgb pixel : scaled.pixels) ASSERT_EQ(pixel, 0x336699u);
    // A one-pixel line survives shrinking as a softer line instead of vanishing.
    host::Canvas line(10, 10);
    // Going from 10 columns to 3, a target pixel spans 3.33 columns. Column 5 lies wholly in the
    // middle one and makes up about three tenths of it, so grey is expected there, not white.
    for (int y = 0; y < 10; ++y) line.At(5, y) = 0xFFFFFF;
    const host::Canvas shrunk = ScaledOver(line, 3, 3);
    bool seen = false;
    for (host::Rgb pixel : shrunk.pixels) seen = seen || pixel != 0;
    EXPECT_TRUE(seen);
}

// A gauge whose picture is clear around a white square, scaled by uneven
// factors over a coloured panel: every pixel lies between the panel's colour
// and the square's, each pixel the picture leaves clear is the panel's exactly,
// and one the square covers wholly is white.
TEST(ScalePicture, ClearPixelsAddNothingSoEdgesBlendWithThePanelWithoutADarkFringe) {
    // The panel's channels 0x40, 0x80 and 0xC0 all lie below white's 0xFF, so any true blend of
    // the two is at least as bright as the panel in each channel.
    const host::Rgb panel = 0x4080C0, white = 0xFFFFFF;
    host::Canvas gauge(10, 10, host::kClear);
    for (int y = 3; y < 7; ++y)
        for (int x = 3; x < 7; ++x) gauge.At(x, y) = white;
    // The sizes cover shrinking, enlarging, unequal factors and an exact doubling. The first entry
    // spells out std::pair so that the bare braces after it take the same type.
    for (const auto& [width, height] : {std::pair{7, 7}, {13, 9}, {4, 6}, {20, 20}}) {
        const host::Canvas shown = ScaledOver(gauge, width, height, panel);
        bool blended = false;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const host::Rgb pixel = shown.At(x, y);
                // The channels are compared one by one, since a whole-number comparison of the
                // colours would let a bright red hide a blue that is too dark.
                for (int shift : {16, 8, 0}) {
                    const int got = static_cast<int>((pixel >> shift) & 0xFF), low = static_cast<int>((panel >> shift) & 0xFF);
                    ASSERT_GE(got, low) << width << "x" << height << " at " << x << "," << y << ": darker than the panel";
                }
                // The square spans gauge columns 3 to 6: panel pixels whose span lies outside it are the panel's.
                const auto outside = [](int t, int to) { return (t + 1) * 10 <= 3 * to || t * 10 >= 7 * to; };
                // Outside on one axis is enough. At width 7, columns 0, 1, 5 and 6 are outside:
                // column 1 ends at 2 * 10 = 20, not past 3 * 7 = 21, and column 5 starts at 50,
                // past 7 * 7 = 49. Multiplying both sides keeps the test in whole numbers.
                if (outside(x, width) || outside(y, height)) {
                    ASSERT_EQ(pixel, panel) << width << "x" << height << " at " << x << "," << y;
                }
                // Here both axes must agree. At width 7 just column 3 is inside, from 30 to 40
                // between 21 and 49; columns 2 and 4 straddle an edge and are checked only against
                // the panel's brightness.
                const auto inside = [](int t, int to) { return t * 10 >= 3 * to && (t + 1) * 10 <= 7 * to; };
                if (inside(x, width) && inside(y, height)) {
                    ASSERT_EQ(pixel, white) << width << "x" << height << " at " << x << "," << y;
                }
                blended = blended || (pixel != panel && pixel != white);
            }
        // At 20 by 20 the square's edges fall exactly on pixel borders, 6 and 14, so nothing
        // blends there. The other widths cut through the edges and must show at least one mixed
        // pixel.
        if (width % 10 != 0) {
            EXPECT_TRUE(blended) << width << "x" << height << ": no edge pixel blends";
        }
    }
}

// The expected points are those under the centre of the panel pixel. With 199 columns shown in
// 100, offset 5 gives 5.5 * 1.99 = 10.9, so column 10; with 50 rows in 25, offset 0 gives 0.5 * 2
// = 1, so row 1 and not row 0. The far edges are exclusive: x 199 is still inside and x 200 is
// not.
TEST(PanelMapping, PanelPointsMapIntoTheGaugeAndBack) {
    host::GaugePlacement placement;
    placement.at = {100, 50};
    placement.picture = host::Canvas(199, 50);
    placement.shown_size = {100, 25};
    const struct {
        int panel_x, panel_y;
        bool inside;
        int gauge_x, gauge_y;
    } cases[] = {
        {100, 50, true, 0, 1},    {199, 74, true, 198, 49}, {200, 60, false, 0, 0}, {99, 60, false, 0, 0},
        {150, 62, true, 100, 25}, {105, 52, true, 10, 5},   {100, 75, false, 0, 0},
    };
    for (const auto& c : cases) {
        gauge::PixelPoint point{-1, -1};
        ASSERT_EQ(placement.PanelToGauge(c.panel_x, c.panel_y, point), c.inside) << c.panel_x << "," << c.panel_y;
        // For a point outside, the zeros in the table are fillers and there is nothing to map
        // back.
        if (!c.inside) continue;
        EXPECT_EQ(point.x, c.gauge_x) << c.panel_x;
        EXPECT_EQ(point.y, c.gauge_y) << c.panel_y;
        // The panel pixel showing that gauge point is the one clicked.
        const gauge::PixelPoint back = placement.GaugeToPanel(point.x, point.y);
        EXPECT_EQ(back.x, c.panel_x);
        EXPECT_EQ(back.y, c.panel_y);
    }
    placement.shown_size = {398, 100};  // enlarged twice: four panel pixels per gauge pixel
    gauge::PixelPoint point{};
    // Offset 21 has its centre at 21.5 / 2 = 10.75 and offset 9 at 9.5 / 2 = 4.75, and both round
    // down. The neighbouring offsets 20 and 8 would give the same gauge pixel, so the way back
    // cannot be exact at this size.
    ASSERT_TRUE(placement.PanelToGauge(100 + 21, 50 + 9, point));
    EXPECT_EQ(point.x, 10);
    EXPECT_EQ(point.y, 4);
}

// Loads real gauge modules from the build through a panel file written for the test. GoogleTest
// builds a new fixture object for each test, so folder_ is not shared between them.
class PanelLoad : public ::testing::Test {
protected:
    // The name is fixed, so a second call within one test replaces the first file. Error messages
    // checked below rely on it being panel.cfg.
    std::filesystem::path Write(const std::string& text) {
        const auto path = folder_ / "panel.cfg";
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the path is handed to the reader.
        std::ofstream(path) << text;
        return path;
    }
    host::ModuleFinder Finder() const {
        host::ModuleFinder finder;
        // GAUGE_MODULE_DIR comes from the build and must be a string naming the folder with the
        // built modules; the tests need Gear.gau there.
        finder.AddFolder(GAUGE_MODULE_DIR);
        return finder;
    }
    testing_support::ScratchFolder folder_{"panel-load"};
};

TEST_F(PanelLoad, GaugesTakeTheirNominalWidthUnlessTheLineGivesOne) {
    const host::PanelFile panel = host::ReadPanelFile(Write("[Window00]\n"
                                                            "gauge00=Gear!Zul_Gear_Handle, 10, 10\n"
                                                            "gauge01=Gear!Zul_Gear_Handle, 80, 10, 130\n"
                                                            "gauge02=Gear, 220, 0, 20, 40\n"));
    host::PanelHost host{host::DrawGauge};
    const host::PanelLayout layout = host::PlacePanel(host, panel, Finder());
    const host::WindowLayout& window = layout.windows.at(0);
    ASSERT_EQ(window.gauges.size(), 3u);
    // Follows placement without a check, which holds here because all three gauges are expected to
    // load; a missing one has no placement.
    const auto size = [&](int i) { return window.gauges[static_cast<std::size_t>(i)].placement->DrawnSize(); };
    EXPECT_EQ(size(0).width, 57);   // the gear's nominal width
    EXPECT_EQ(size(0).height, 131); // 149 x 57 / 65, rounded
    EXPECT_EQ(size(1).width, 130);
    // With just a width given, the height follows the picture's proportions: 149 x 130 / 65 = 298.
    EXPECT_EQ(size(1).height, 298);
    // With both given, both are taken as they stand, even though 20 by 40 does not keep the
    // picture's 65 to 149.
    EXPECT_EQ(size(2).width, 20);
    EXPECT_EQ(size(2).height, 40);
    // The second use of the same gauge gets a number after its name, so that the two can be told
    // apart.
    EXPECT_EQ(window.gauges[1].placement->name, "Zul_Gear_Handle#2");
    // Without size_mm the panel holds every gauge.
    EXPECT_EQ(window.size.width, 240);
    EXPECT_EQ(window.size.height, 308);
}

TEST_F(PanelLoad, AClickOnAScaledGaugeReachesItsAreaInGaugeCoordinates) {
    // Twice the picture's width: the handle's area (2, 12)-(64, 146) lies at (4, 24)-(129, 293) from the corner.
    const host::PanelFile panel = host::ReadPanelFile(Write("[Window00]\ngauge00=Gear!Zul_Gear_Handle, 100, 20, 130\n"));
    host::PanelHost host{host::DrawGauge};
    const host::PanelLayout layout = host::PlacePanel(host, panel, Finder());
    host.Variables().SetFloat(331, 0);
    host.RunFrame();
    // One pixel left of the area: offset 3 maps to column 1, while row 50 is well within it.
    EXPECT_EQ(host.Target(100 + 3, 20 + 100).area, nullptr);
    // One pixel above it: offset 23 maps to row 11, while column 30 is well within it.
    EXPECT_EQ(host.Target(100 + 60, 20 + 23).area, nullptr);
    // The area's first pixel, so together with the two misses above this pins its corner exactly.
    // The callback gets (2, 12), in gauge coordinates, not the panel's (104, 44).
    const host::ClickResult click = host.Click(100 + 4, 20 + 24);
    ASSERT_TRUE(click.called);
    EXPECT_EQ(click.point.x, 2);
    EXPECT_EQ(click.point.y, 12);
    ASSERT_EQ(host.Events().size(), 1u);
    EXPECT_EQ(host.Events()[0].value, 1u);
    // What the panel shows is the gauge's picture at twice its size, the panel's colour where it is clear.
    host.RunFrame();
    host::PanelScene scene = layout.windows[0].Scene();
    // A colour set just for this check, so that a clear pixel showing the panel can be recognised.
    scene.background = 0x123456;
    const host::Canvas shown = host::ComposePanel(host.Placements(), scene);
    const host::GaugePlacement& gear = *host.Placements().front();
    EXPECT_EQ(shown.At(0, 0), 0x123456u);
    int clear = 0;
    // Samples every seventh row and fifth column. The + 1 picks the lower right of the four panel
    // pixels that show one gauge pixel.
    for (int y = 0; y < 149; y += 7)
        for (int x = 0; x < 65; x += 5) {
            const host::Rgb own = gear.picture.At(x, y);
            clear += host::IsClear(own);
            ASSERT_EQ(shown.At(100 + 2 * x + 1, 20 + 2 * y + 1), host::IsClear(own) ? 0x123456u : own) << x << "," << y;
        }
    // Without at least one clear sample, the comparison above would have shown nothing about clear
    // pixels.
    EXPECT_GT(clear, 0) << "the gear's black background lets the panel through";
}

TEST_F(PanelLoad, AMissingModuleStopsTheLoadOrShowsAsALabelledPlaceholder) {
    const host::PanelFile panel = host::ReadPanelFile(Write("[Window00]\n"
                                                            "size_mm=300,160\n"
                                                            "gauge00=Gear!Zul_Gear_Handle, 0, 0\n"
                                                            "gauge01=NoSuchModule!Anything, 70, 0\n"
                                                            "gauge02=Gear!No_Such_Gauge, 140, 10, 100, 40\n"));
    {
        // The strict load has its own host in its own block, so nothing it placed before failing
        // can reach the second load.
        host::PanelHost host{host::DrawGauge};
        try {
            host::PlacePanel(host, panel, Finder());
            FAIL() << "placed a panel whose module is missing";
        } catch (const host::HostError& error) {
            EXPECT_NE(std::string(error.what()).find("panel.cfg:4: gauge01: module NoSuchModule.gau not found"), std::string::npos) << error.what();
        }
    }
    host::PanelHost host{host::DrawGauge};
    const host::PanelLayout layout = host::PlacePanel(host, panel, Finder(), {.window = {}, .allow_missing = true, .load = {}});
    const std::vector<std::string> missing = layout.Missing();
    // With allow_missing the load goes on past the first fault, and the messages come in file
    // order, for a module that is absent and for one that is there but lacks the gauge.
    ASSERT_EQ(missing.size(), 2u);
    EXPECT_NE(missing[0].find("panel.cfg:4: gauge01: module NoSuchModule.gau not found"), std::string::npos) << missing[0];
    EXPECT_NE(missing[1].find("panel.cfg:5: gauge02: Gear.gau: has no gauge \"No_Such_Gauge\" (it has Zul_Gear_Handle)"), std::string::npos) << missing[1];
    const host::WindowLayout& window = layout.windows.at(0);
    EXPECT_NE(window.gauges[0].placement, nullptr);

    // Each stands at its place: at its width, or a default square.
    const std::vector<host::Placeholder> placeholders = window.Placeholders();
    ASSERT_EQ(placeholders.size(), 2u);
    EXPECT_EQ(placeholders[0].label, "NoSuchModule!Anything");
    EXPECT_EQ(placeholders[0].at.x, 70);
    EXPECT_EQ(placeholders[0].size.width, host::kPlaceholderSide);
    EXPECT_EQ(placeholders[0].size.height, host::kPlaceholderSide);
    EXPECT_EQ(placeholders[1].at.y, 10);
    EXPECT_EQ(placeholders[1].size.width, 100);
    EXPECT_EQ(placeholders[1].size.height, 40);
    host.RunFrame();
    const host::Canvas shown = host::ComposePanel(host.Placements(), window.Scene());
    // The box's border, and inside it its hatching and its label.
    EXPECT_NE(shown.At(140, 10), 0u);
    // Opposite corners of the box: 140 + 100 - 1 = 239 and 10 + 40 - 1 = 49.
    EXPECT_EQ(shown.At(140, 10), shown.At(239, 49)) << "the border runs round the box";
    std::set<host::Rgb> inside;
    // Starts and stops one pixel inside the border, so the border's own colour is not counted from
    // its edge.
    for (int y = 11; y < 49; ++y)
        for (int x = 141; x < 239; ++x) inside.insert(shown.At(x, y));
    EXPECT_GE(inside.size(), 4u) << "fill, hatching, the label and its strip";
}

}  // namespace
