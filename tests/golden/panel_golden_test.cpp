// The default panel as the pilot sees it, against committed pictures: its
// picture under the gauges, the gauges' black letting it through, the setter's
// face opaque; by day, at night, and with the instruments' power failed.
#include <gtest/gtest.h>

#include <cstdlib>

#include "golden.h"
#include "module_paths.h"
#include "png_reader.h"

namespace {

// Runs the real command line on the default panel with the model behind it.
host::Canvas RenderDefaultPanel(const std::string& arguments, const std::string& file) {
    const std::filesystem::path output = testing_support::GoldenOutputFolder();
    std::filesystem::create_directories(output);
    const std::filesystem::path png = output / file;
    std::filesystem::remove(png);
    const std::string command = std::string(GAUGE_MODULE_DIR) + "/gauge-host render " + testing_support::SourcePath("panels/default/panel.cfg").string() +
                                " --model " + arguments + " -o " + png.string() + " >/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return testing_support::ReadPng(png);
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

}  // namespace
