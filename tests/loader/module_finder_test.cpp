// How the host finds a module that a scenario names.
#include <gtest/gtest.h>

#include "host_error.h"
#include "module_finder.h"
#include "module_paths.h"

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

}  // namespace
