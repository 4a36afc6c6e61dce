// The gear handle as gauge-host draws it, against committed pictures: handle
// up at load, handle down after a click with the gear up.
#include <gtest/gtest.h>

#include <sstream>

#include "golden.h"
#include "module_finder.h"
#include "module_paths.h"
#include "png_reader.h"
#include "scenario.h"

namespace {

const std::filesystem::path kOutput = testing_support::GoldenOutputFolder();

host::Canvas Render(const std::string& arguments, const std::string& file) {
    return testing_support::RenderThroughCommandLine("Gear " + arguments, file);
}

TEST(GearGolden, RenderShowsTheHandleUpThenAfterAClickDown) {
    EXPECT_EQ(testing_support::GoldenMismatch(Render("--set 331=0", "gear-up.png"), "gear-up"), "");
    EXPECT_EQ(testing_support::GoldenMismatch(Render("--set 331=0 --click 30,70", "gear-down.png"), "gear-down"), "");
}

// A click with the gear already down keeps the handle up.
TEST(GearGolden, AClickWithTheGearDownStillShowsTheHandleUp) {
    if (testing_support::RegeneratingGolden()) GTEST_SKIP() << "draws nothing new";
    EXPECT_EQ(testing_support::GoldenMismatch(Render("--set 331=1 --click 30,70", "gear-click-down.png"), "gear-up"), "");
}

// The scenario's snapshot draws the whole panel: here one gauge away from the
// panel's corner, so the panel is larger than the gauge and black around it.
TEST(GearGolden, SnapshotDrawsEachGaugeAtItsPanelPosition) {
    if (testing_support::RegeneratingGolden()) GTEST_SKIP() << "draws nothing new";
    const host::Scenario scenario = host::ParseScenario(
        "place Gear at 20 7\nset 331 0\nframe\nsnapshot panel-up.png\nclick 50 77\nframe\nsnapshot panel-down.png\n", "panel.txt",
        GAUGE_MODULE_DIR);
    std::ostringstream err;
    EXPECT_EQ(testing_support::RunGoldenScenario(scenario, err).failures, 0) << err.str();
    for (const char* state : {"up", "down"}) {
        const host::Canvas panel = testing_support::ReadPng(kOutput / (std::string("panel-") + state + ".png"));
        ASSERT_EQ(panel.width, 85);
        ASSERT_EQ(panel.height, 156);
        host::Canvas expected(85, 156);
        const host::Canvas golden = testing_support::ReadPng(testing_support::SourcePath("tests/golden") / (std::string("gear-") + state + ".png"));
        for (int y = 0; y < golden.height; ++y)
            for (int x = 0; x < golden.width; ++x) expected.At(20 + x, 7 + y) = golden.At(x, y);
        EXPECT_EQ(testing_support::PictureDifference(panel, expected), "") << state;
    }
}

}  // namespace
