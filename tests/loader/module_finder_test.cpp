// How the host finds a module that a scenario names.
#include <gtest/gtest.h>

#include <fstream>

#include "host_error.h"
#include "module_finder.h"
#include "module_paths.h"
#include "scratch_folder.h"

namespace {

TEST(ModuleFinder, NamesWithDotsOfTheirOwnStillGetTheExtension) {
    host::ModuleFinder finder;
    finder.AddFolder(GAUGE_MODULE_DIR);
    const std::filesystem::path folder = GAUGE_MODULE_DIR;
    for (const char* name : {"Gear", "Gear.gau"}) EXPECT_EQ(finder.Find(name, "/nonexistent"), folder / "Gear.gau") << name;
    for (const char* name : {"Qarv.Lumo.Ralt", "Qarv.Lumo.Ralt.gau"})
        EXPECT_EQ(finder.Find(name, "/nonexistent"), folder / "Qarv.Lumo.Ralt.gau") << name;
    try {
        finder.Find("Qarv.Lumo.Nothing", "/nonexistent");
        ADD_FAILURE() << "found a module that does not exist";
    } catch (const host::HostError& error) {
        EXPECT_NE(std::string(error.what()).find("Qarv.Lumo.Nothing.gau not found"), std::string::npos) << error.what();
    }
}

// A path is taken from the folder of what names it, and told as the user wrote it when that is the working folder.
TEST(ModuleFinder, APathIsTakenFromTheNamingFolderAndToldAsWritten) {
    const host::ModuleFinder finder;
    const struct {
        const char* name;
        const char* base;
        const char* message;
    } cases[] = {
        {"./absent.gau", ".", "./absent.gau: no such module file"},
        {"gauges/absent.gau", "", "gauges/absent.gau: no such module file"},
        {"./absent.gau", "scenarios", "scenarios/./absent.gau: no such module file"},
    };
    for (const auto& c : cases) {
        try {
            finder.Find(c.name, c.base);
            ADD_FAILURE() << c.name << ": found";
        } catch (const host::HostError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

// As on Windows, for which panel files are written: "gear!Zul_Gear_Handle" names Gear.gau. A file of the
// very name comes first, then the first in byte order of those differing in case alone, folder by folder.
TEST(ModuleFinder, ANameFindsItsFileInAnyCaseFolderByFolder) {
    const testing_support::ScratchFolder first("finder-first"), second("finder-second");
    for (const char* name : {"Gear.gau", "lights.gau", "Lights.gau"}) std::ofstream(first / name) << "module";
    std::ofstream(second / "ralt.gau") << "module";
    std::ofstream(second / "Gear.gau") << "module";
    host::ModuleFinder finder;
    finder.AddFolder(second.Path());
    const struct {
        const char* name;
        std::filesystem::path found;
    } cases[] = {
        {"Gear", first / "Gear.gau"},
        {"gear", first / "Gear.gau"},
        {"GEAR.GAU", first / "Gear.gau"},
        {"lights", first / "lights.gau"},
        {"LIGHTS", first / "Lights.gau"},
        {"RALT", second / "ralt.gau"},
    };
    for (const auto& c : cases) EXPECT_EQ(finder.Find(c.name, first.Path()), c.found) << c.name;
    EXPECT_THROW(finder.Find("lumo", first.Path()), host::HostError);
}

}  // namespace
