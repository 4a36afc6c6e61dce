// check reads a panel file as the modules its gauge lines name: each once,
// found as the panel is loaded, a missing one named with its line.
#include <gtest/gtest.h>

#include <string>

#include "child_process.h"
#include "module_paths.h"

namespace {

std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

TEST(CheckPanel, ChecksEachModuleItsLinesNameOnceAndNamesTheLineOfOneNotFound) {
    const std::string panel = testing_support::SourcePath("tests/aircraft/panel/panel.cfg").string();
    const testing_support::ChildRun ran = testing_support::RunChild(GAUGE_HOST_PROGRAM, {"check", panel});
    EXPECT_EQ(ran.exit_code, 1) << ran.output;
    EXPECT_NE(ran.output.find(panel + ": 7 gauge lines in 3 windows, naming 5 modules, 1 not found\n" + panel +
                              ":48: gauge00: module NavAids.gau not found (looked in "),
              std::string::npos)
        << ran.output;
    // The gear and the altimeter stand on two windows each, and are read once.
    for (const char* module : {"Gear.gau", "Qarv.Lumo.Ralt.gau", "Qarv.Lumo.Lights.gau", "kivo-set.gau"})
        EXPECT_EQ(Occurrences(ran.output, std::string(module) + ": clean ("), 1u) << module << "\n" << ran.output;

    // Every module found and clean: exit 0.
    const testing_support::ChildRun clean =
        testing_support::RunChild(GAUGE_HOST_PROGRAM, {"check", testing_support::SourcePath("panels/default/panel.cfg").string(), "Gear"});
    EXPECT_EQ(clean.exit_code, 0) << clean.output;
    EXPECT_EQ(Occurrences(clean.output, "Gear.gau: clean ("), 1u) << "named twice, read once\n" << clean.output;

    const testing_support::ChildRun sweep = testing_support::RunChild(GAUGE_HOST_PROGRAM, {"check", panel, "--sweep", "needles.png"});
    EXPECT_EQ(sweep.exit_code, 2);
    EXPECT_NE(sweep.output.find("--sweep takes one module"), std::string::npos) << sweep.output;
}

}  // namespace
