// The commands read the numbers of their options one way, by the rules of
// the host's files, and name the option and the text when one is wrong.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "module_paths.h"
#include "scratch_folder.h"

namespace {

// The host run with the arguments, split at each space.
testing_support::ChildRun RunHost(const std::string& arguments) {
    // Extraction splits at any run of white space, so no word is empty and quotes mean nothing. An
    // argument that may hold a space, such as a path, cannot go through here; the panel test below
    // hands RunChild its list directly.
    std::vector<std::string> words;
    std::istringstream in(arguments);
    for (std::string word; in >> word;) words.push_back(word);
    return testing_support::RunChild(GAUGE_HOST_PROGRAM, words);
}

// Each row pairs a command line with a piece of the output it must give. The rows cover text that
// is no number, a number out of range, a number left out, and file endings. Each must fail as a
// usage error, with exit code 2.
TEST(CommandOptions, ANumberThatDoesNotReadIsAUsageErrorNamingTheOption) {
    const struct {
        const char* arguments;
        const char* message;
    } cases[] = {
        {"run --rate 0 s.txt", "gauge-host: --rate: '0' is not a number from 1 to 1000"},
        {"run --rate fast s.txt", "gauge-host: --rate: 'fast' is not a number from 1 to 1000"},
        {"run --rate", "gauge-host: --rate needs a number"},
        {"render Gear --frames 1.5 -o x.png", "gauge-host: --frames: '1.5' is not a whole number from 0 to 1000000"},
        {"render Gear --set 8x=1 -o x.png", "gauge-host: --set 8x=1: token '8x' is not a whole number from 0 to 0xFFFFFFFF"},
        {"render Gear --set 331=up -o x.png", "gauge-host: --set 331=up: 'up' is not a number"},
        {"render Gear --set 24=bcd:0x100000000 -o x.png",
         "gauge-host: --set 24=bcd:0x100000000: 'bcd:0x100000000' is not bcd:FIGURE with a figure from 0 to 0xFFFFFFFF"},
        {"render Gear --set VOR1_FREQ=bcd:1 --model -o x.png",
         "gauge-host: --set VOR1_FREQ=bcd:1: 'VOR1_FREQ' is a named variable, which holds a number, not a bcd figure"},
        {"render Gear --click 1,y -o x.png", "gauge-host: --click: 'y' is not a whole number from -1000000 to 1000000"},
        {"render Gear --crop 0,0,66,10 -o x.png", "gauge-host: --crop: the box ends at (66, 10), outside the 65 x 149 picture"},
        {"render Gear --crop 0,0,0,10 -o x.png", "gauge-host: --crop: '0' is not a whole number from 1 to 16384"},
        {"render Gear --zoom 9 -o x.png", "gauge-host: --zoom: '9' is not a whole number from 1 to 8"},
        {"view panel.cfg --zoom 9", "gauge-host: --zoom: '9' is not a whole number from 1 to 8"},
        {"view panel.cfg --rate 1e999", "gauge-host: --rate: '1e999' is not a number from 1 to 1000"},
        {"check Gear --timeout 0", "gauge-host: --timeout: '0' is not a number from 0.1 to 3600"},
        // A file to write keeps its kind's ending, before anything runs.
        {"render Gear -o gear.gif", "gauge-host: -o: gear.gif: would hold a PNG picture under another kind's name; end it in .png"},
        {"run s.txt --sound-out click.mp3", "gauge-host: --sound-out: click.mp3: would hold a WAV sound under another kind's name; end it in .wav"},
        {"check Gear --sweep needles.jpg", "gauge-host: --sweep: needles.jpg: would hold a PNG picture under another kind's name; end it in .png"},
    };
    // The loop uses EXPECT, so a failing row does not hide the rows after it, and each failure
    // prints its own arguments and output.
    for (const auto& c : cases) {
        const testing_support::ChildRun ran = RunHost(c.arguments);
        EXPECT_EQ(ran.exit_code, 2) << c.arguments << "\n" << ran.output;
        // The message is searched for rather than compared whole, because the same output also
        // carries the line that points to the help.
        EXPECT_NE(ran.output.find(c.message), std::string::npos) << c.arguments << "\n" << ran.output;
        // It points to the command's own help.
        const std::string command = std::string(c.arguments).substr(0, std::string(c.arguments).find(' '));
        // The command is the text before the first space: "run --rate 0 s.txt" gives "run", so the
        // hint must read "Try 'gauge-host run --help'." This needs every row to begin with its
        // command and hold a space.
        EXPECT_NE(ran.output.find("Try 'gauge-host " + command + " --help'."), std::string::npos) << c.arguments << "\n" << ran.output;
    }
    // Without a command it knows, the host's help.
    const testing_support::ChildRun unknown = RunHost("rendr Gear -o x.png");
    EXPECT_EQ(unknown.exit_code, 2);
    // The message and the hint are searched for as one string, which also checks that the hint
    // follows on the very next line and names no command.
    EXPECT_NE(unknown.output.find("gauge-host: unknown command 'rendr'\nTry 'gauge-host --help'."), std::string::npos) << unknown.output;
}

// A panel whose gauge cannot be placed stops the run or the picture, naming
// the gauge and what would show the panel without it.
TEST(CommandOptions, APanelGaugeThatCannotBePlacedNamesTheWayToShowThePanelWithout) {
    const testing_support::ScratchFolder folder("missing-gauge");
    const std::string panel = testing_support::SourcePath("tests/aircraft/panel/panel.cfg").string();
    // The stream is a temporary that closes at the end of this statement, so the script is written
    // out in full before a child reads it.
    std::ofstream(folder / "navigation.txt") << "panel " << panel << " window 2\n";
    // The children run in the scratch folder, so the bare names navigation.txt and navigation.png
    // in the rows below mean the files there.
    const testing_support::ChildLimits here{.folder = folder.Path().string()};
    // The advice depends on where the panel was named: on the command line it is the option
    // --allow-missing, on a script's panel line the word allow-missing. The last two rows run the
    // same command to check two pieces of its one message, the script's file and line and the
    // advice.
    const struct {
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        {{"render", panel, "--window", "2", "-o", "navigation.png"}, "; --allow-missing draws such a gauge as a placeholder"},
        {{"run", "--panel", panel, "--window", "2", "navigation.txt"}, "; --allow-missing draws such a gauge as a placeholder"},
        {{"run", "navigation.txt"}, "navigation.txt:1: "},
        {{"run", "navigation.txt"}, "; allow-missing on the panel line draws such a gauge as a placeholder"},
    };
    for (const auto& c : cases) {
        const testing_support::ChildRun ran = testing_support::RunChild(GAUGE_HOST_PROGRAM, c.arguments, here);
        // The arguments are well formed here and the work itself fails, so the exit code is 1 and
        // not the 2 of a usage error.
        EXPECT_EQ(ran.exit_code, 1) << c.arguments[0] << "\n" << ran.output;
        EXPECT_NE(ran.output.find("gauge00: module NavAids.gau not found"), std::string::npos) << ran.output;
        EXPECT_NE(ran.output.find(c.message), std::string::npos) << ran.output;
    }
    // A refused render must leave no picture behind. This has to be checked before the next run,
    // which writes a file of the same name.
    EXPECT_FALSE(std::filesystem::exists(folder / "navigation.png"));
    const testing_support::ChildRun shown = testing_support::RunChild(GAUGE_HOST_PROGRAM, {"render", panel, "--window", "2", "--allow-missing", "-o", "navigation.png"}, here);
    EXPECT_EQ(shown.exit_code, 0) << shown.output;
    EXPECT_NE(shown.output.find("1 gauge shown as a placeholder:\n"), std::string::npos) << shown.output;
    EXPECT_TRUE(std::filesystem::exists(folder / "navigation.png"));
}

// The one version of the project, and the platform the build is for.
TEST(CommandOptions, VersionNamesTheProjectVersionAndThePlatform) {
    const testing_support::ChildRun ran = RunHost("--version");
    EXPECT_EQ(ran.exit_code, 0);
#if defined(__x86_64__)
    EXPECT_EQ(ran.output, std::string("gauge-host ") + GAUGE_PROJECT_VERSION + " (Linux x86-64)\n");
#else
    // Searching backwards from position 0 can only match at the start, so this tests a prefix and
    // leaves open what follows "(Linux" on other processors.
    EXPECT_EQ(ran.output.rfind(std::string("gauge-host ") + GAUGE_PROJECT_VERSION + " (Linux", 0), 0u) << ran.output;
#endif
}

}  // namespace
