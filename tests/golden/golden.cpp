/*
 * Checks drawn pictures against the committed PNGs and supplies two ways to draw them.
 * RunGoldenScenario runs a scenario inside the test process, while RenderThroughCommandLine starts
 * gauge-host through the shell; both create the output folder before drawing into it.
 * GoldenMismatch takes a picture already in memory and answers with text, so a caller passes by
 * comparing that text with an empty string. The environment flag is read at each comparison and
 * turns the check into a write that counts as a match.
 */
#include "golden.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "module_finder.h"
#include "module_paths.h"
#include "png_reader.h"
#include "png_writer.h"

namespace testing_support {

bool RegeneratingGolden() {
    const char* flag = std::getenv("GAUGE_REGENERATE_GOLDEN");
    // Unset, empty and exactly "0" mean off; other text, even "no", means on.
    return flag != nullptr && *flag != '\0' && std::string(flag) != "0";
}

std::string GoldenMismatch(const host::Canvas& actual, const std::string& name) {
    const std::filesystem::path golden = SourcePath("tests/golden") / (name + ".png");
    if (RegeneratingGolden()) {
        host::WritePng(actual, golden);
        std::cout << "regenerated " << golden.string() << "\n";
        return {};
    }
    if (!std::filesystem::exists(golden)) return golden.string() + " is missing; make it with: cmake --build build --target regenerate-golden";
    const std::string difference = PictureDifference(actual, ReadPng(golden));
    if (difference.empty()) return {};
    const std::filesystem::path folder = GAUGE_GOLDEN_MISMATCH_DIR;
    std::filesystem::create_directories(folder);
    const std::filesystem::path actual_file = folder / (name + ".actual.png"), diff_file = folder / (name + ".diff.png");
    host::WritePng(actual, actual_file);
    host::WritePng(DiffPicture(actual, ReadPng(golden)), diff_file);
    return name + ": " + difference + "; see " + actual_file.string() + " and " + diff_file.string();
}

std::filesystem::path GoldenOutputFolder() { return GAUGE_GOLDEN_OUTPUT_DIR; }

host::RunOutcome RunGoldenScenario(const host::Scenario& scenario, std::ostream& err) {
    host::ModuleFinder finder;
    finder.AddFolder(GAUGE_MODULE_DIR);
    std::filesystem::create_directories(GoldenOutputFolder());
    std::ostringstream out;
    return host::RunScenario(scenario, {.finder = finder, .output_folder = GoldenOutputFolder()}, out, err);
}

host::Canvas RenderThroughCommandLine(const std::string& arguments, const std::string& file) {
    std::filesystem::create_directories(GoldenOutputFolder());
    const std::filesystem::path png = GoldenOutputFolder() / file;
    // A picture left by an earlier run would otherwise be read as this command's result if the
    // command wrote nothing.
    std::filesystem::remove(png);
    const std::string command = std::string(GAUGE_MODULE_DIR) + "/gauge-host render " + arguments + " -o " + png.string() + " >/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return ReadPng(png);
}

}  // namespace testing_support
