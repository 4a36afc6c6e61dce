// The default panel as the pilot sees it, against committed pictures: its
// picture under the gauges, the gauges' black letting it through, the setter's
// face opaque; by day, at night, and with the instruments' power failed.
#include <gtest/gtest.h>


#include "golden.h"
#include "module_paths.h"
#include "png_reader.h"

namespace {

// The default panel with the model behind it.
host::Canvas RenderDefaultPanel(const std::string& arguments, const std::string& file) {
    return testing_support::RenderThroughCommandLine(testing_support::SourcePath("panels/default/panel.cfg").string() + " --model " + arguments,
                                                     file);
}

TEST(DefaultPanelGolden, ByDayAtNightAndWithThePowerFailed) {
    const struct {
        const char* arguments;
        const char* name;
    } cases[] = {
        // 170 s into the approach: below the 60 m danger height, so the lamp and arc show.
        {"--frames 3060", "default-panel"},
        {"--frames 3060 --night", "default-panel-night"},
        {"--frames 3060 --fail 1", "default-panel-power-failed"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(testing_support::GoldenMismatch(RenderDefaultPanel(c.arguments, std::string(c.name) + ".png"), c.name), "") << c.arguments;
}

// A screenshot of one gauge as the panel shows it: the altimeter's box of the
// same frame, each pixel twice each way.
TEST(DefaultPanelGolden, ACropAtZoomIsThatBoxOfThePanelEnlarged) {
    if (testing_support::RegeneratingGolden()) GTEST_SKIP() << "draws nothing new";
    const host::Canvas panel = RenderDefaultPanel("--frames 3060", "default-panel-whole.png");
    const host::Canvas crop = RenderDefaultPanel("--frames 3060 --crop 78,12,128,128 --zoom 2", "default-panel-ralt.png");
    ASSERT_EQ(crop.width, 256);
    ASSERT_EQ(crop.height, 256);
    for (int y = 0; y < crop.height; ++y)
        for (int x = 0; x < crop.width; ++x) ASSERT_EQ(crop.At(x, y), panel.At(78 + x / 2, 12 + y / 2)) << x << "," << y;
}

}  // namespace
