// Where a module a scenario names is looked for.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "host_error.h"
#include "module_finder.h"

namespace {

// Each test gets its own fixture object, so folder and finder start fresh and SetUp fills the
// modules subfolder again.
class ModuleFinderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time from sharing a folder,
        // which TearDown deletes whole.
        folder = std::filesystem::temp_directory_path() / ("gauge-finder-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "modules");
        for (const char* name : {"Gear.gau", "Qarv.Lumo.Lights.gau", "Odd.name"}) std::ofstream(folder / "modules" / name) << "x";
        finder.AddFolder(folder / "modules");
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
    host::ModuleFinder finder;
};

TEST_F(ModuleFinderTest, ADottedNameIsTriedAsItStandsAndWithGau) {
    EXPECT_EQ(finder.Find("Gear", folder), folder / "modules" / "Gear.gau");
    EXPECT_EQ(finder.Find("Gear.gau", folder), folder / "modules" / "Gear.gau");
    EXPECT_EQ(finder.Find("Qarv.Lumo.Lights", folder), folder / "modules" / "Qarv.Lumo.Lights.gau");
    EXPECT_EQ(finder.Find("Qarv.Lumo.Lights.gau", folder), folder / "modules" / "Qarv.Lumo.Lights.gau");
    EXPECT_EQ(finder.Find("Odd.name", folder), folder / "modules" / "Odd.name");
}

TEST_F(ModuleFinderTest, SaysWhatItLookedForAndWhere) {
    try {
        finder.Find("Qarv.Lumo.Ralt", folder);
        ADD_FAILURE() << "found";
    } catch (const host::HostError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("Qarv.Lumo.Ralt.gau not found"), std::string::npos) << message;
        EXPECT_NE(message.find((folder / "modules").string()), std::string::npos) << message;
    }
}

}  // namespace
