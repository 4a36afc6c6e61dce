// Gauges drawn at another size than their picture: the picture is resized by
// area averaging, and clicks map back into the gauge's own coordinates.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host_error.h"
#include "module_finder.h"
#include "module_paths.h"
#include "panel_loader.h"
#include "picture_scaler.h"
#include "renderer.h"
#include "scratch_folder.h"

namespace {

host::Canvas Checkerboard(int width, int height, host::Rgb a, host::Rgb b) {
    host::Canvas canvas(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) canvas.At(x, y) = (x + y) % 2 ? b : a;
    return canvas;
}

TEST(ScalePicture, EnlargingByAWholeFactorRepeatsEachPixel) {
    host::Canvas source(3, 2);
    for (int i = 0; i < 6; ++i) source.pixels[static_cast<std::size_t>(i)] = static_cast<host::Rgb>(0x100000 * (i + 1) + i);
    const host::Canvas big = host::ScalePicture(source, 9, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 9; ++x) EXPECT_EQ(big.At(x, y), source.At(x / 3, y / 2)) << x << "," << y;
}

TEST(ScalePicture, HalvingAveragesEachBlockOfFour) {
    const host::Canvas small = host::ScalePicture(Checkerboard(8, 6, 0xFF0000, 0x0000FF), 4, 3);
    ASSERT_EQ(small.width, 4);
    for (host::Rgb pixel : small.pixels) EXPECT_EQ(pixel, 0x800080u);
}

TEST(ScalePicture, AnUnevenFactorKeepsAnEvenColourEven) {
    const host::Canvas flat(65, 149, 0x336699);
    const host::Canvas scaled = host::ScalePicture(flat, 57, 131);
    ASSERT_EQ(scaled.height, 131);
    for (host::Rgb pixel : scaled.pixels) ASSERT_EQ(pixel, 0x336699u);
    // A one-pixel line survives shrinking as a softer line instead of vanishing.
    host::Canvas line(10, 10);
    for (int y = 0; y < 10; ++y) line.At(5, y) = 0xFFFFFF;
    const host::Canvas shrunk = host::ScalePicture(line, 3, 3);
    bool seen = false;
    for (host::Rgb pixel : shrunk.pixels) seen = seen || pixel != 0;
    EXPECT_TRUE(seen);
}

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
    ASSERT_TRUE(placement.PanelToGauge(100 + 21, 50 + 9, point));
    EXPECT_EQ(point.x, 10);
    EXPECT_EQ(point.y, 4);
}

class PanelLoad : public ::testing::Test {
protected:
    std::filesystem::path Write(const std::string& text) {
        const auto path = folder_ / "panel.cfg";
        std::ofstream(path) << text;
        return path;
    }
    host::ModuleFinder Finder() const {
        host::ModuleFinder finder;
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
    ASSERT_EQ(layout.gauges.size(), 3u);
    const auto size = [&](int i) { return layout.gauges[static_cast<std::size_t>(i)].placement->DrawnSize(); };
    EXPECT_EQ(size(0).width, 57);   // the gear's nominal width
    EXPECT_EQ(size(0).height, 131); // 149 x 57 / 65, rounded
    EXPECT_EQ(size(1).width, 130);
    EXPECT_EQ(size(1).height, 298);
    EXPECT_EQ(size(2).width, 20);
    EXPECT_EQ(size(2).height, 40);
    EXPECT_EQ(layout.gauges[1].placement->name, "Zul_Gear_Handle#2");
    // Without size_mm the panel holds every gauge.
    EXPECT_EQ(layout.size.width, 240);
    EXPECT_EQ(layout.size.height, 308);
}

TEST_F(PanelLoad, AClickOnAScaledGaugeReachesItsAreaInGaugeCoordinates) {
    // Twice the picture's width: the handle's area (2, 12)-(64, 146) lies at (4, 24)-(129, 293) from the corner.
    const host::PanelFile panel = host::ReadPanelFile(Write("[Window00]\ngauge00=Gear!Zul_Gear_Handle, 100, 20, 130\n"));
    host::PanelHost host{host::DrawGauge};
    host::PlacePanel(host, panel, Finder());
    host.Variables().SetFloat(331, 0);
    host.RunFrame();
    EXPECT_EQ(host.Target(100 + 3, 20 + 100).area, nullptr);
    EXPECT_EQ(host.Target(100 + 60, 20 + 23).area, nullptr);
    const host::ClickResult click = host.Click(100 + 4, 20 + 24);
    ASSERT_TRUE(click.called);
    EXPECT_EQ(click.point.x, 2);
    EXPECT_EQ(click.point.y, 12);
    ASSERT_EQ(host.Events().size(), 1u);
    EXPECT_EQ(host.Events()[0].value, 1u);
    // What the panel shows is the gauge's picture at twice its size.
    host.RunFrame();
    const host::Canvas shown = host::ComposePanel(host.Placements(), 240, 330, 0x123456);
    const host::GaugePlacement& gear = *host.Placements().front();
    EXPECT_EQ(shown.At(0, 0), 0x123456u);
    for (int y = 0; y < 149; y += 7)
        for (int x = 0; x < 65; x += 5) ASSERT_EQ(shown.At(100 + 2 * x + 1, 20 + 2 * y + 1), gear.picture.At(x, y)) << x << "," << y;
}

TEST_F(PanelLoad, AMissingModuleStopsTheLoadOrIsLeftOutWithAWarning) {
    const host::PanelFile panel = host::ReadPanelFile(Write("[Window00]\n"
                                                            "gauge00=Gear!Zul_Gear_Handle, 0, 0\n"
                                                            "gauge01=NoSuchModule!Anything, 70, 0\n"
                                                            "gauge02=Gear!No_Such_Gauge, 140, 0\n"));
    {
        host::PanelHost host{host::DrawGauge};
        try {
            host::PlacePanel(host, panel, Finder());
            FAIL() << "placed a panel whose module is missing";
        } catch (const host::HostError& error) {
            EXPECT_NE(std::string(error.what()).find("panel.cfg:3: gauge01: module NoSuchModule.gau not found"), std::string::npos) << error.what();
        }
    }
    host::PanelHost host{host::DrawGauge};
    std::vector<std::string> warnings;
    host.on_warning = [&](const std::string& message) { warnings.push_back(message); };
    const host::PanelLayout layout = host::PlacePanel(host, panel, Finder(), {.skip_failed_gauges = true, .load_from = {}});
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("panel.cfg:3: gauge01: module NoSuchModule.gau not found"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[1].find("panel.cfg:4: gauge02: Gear.gau: has no gauge \"No_Such_Gauge\""), std::string::npos) << warnings[1];
    EXPECT_NE(layout.gauges[0].placement, nullptr);
    EXPECT_EQ(layout.gauges[1].placement, nullptr);
    EXPECT_EQ(layout.gauges[2].placement, nullptr);
}

}  // namespace
