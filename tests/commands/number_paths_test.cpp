// Every way a number reaches gauge-host reads it alike, decimal or 0x hex,
// a leading zero decimal (never octal): scenario lines, expectations, panel
// files, flight profiles and options. A number too large for its place is an
// error naming the file and the line, or the option.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "child_process.h"
#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a caller comparing two files must also
// check that they are not empty.
std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// GoogleTest builds a new fixture for each test, so the tests share no folder. Within one test,
// each call of Run overwrites s.txt.
class NumberPaths : public ::testing::Test {
protected:
    // No limits are given, so the host runs in the test's own working folder and files in the
    // scratch folder are passed by full path.
    testing_support::ChildRun Host(const std::vector<std::string>& arguments) { return testing_support::RunChild(GAUGE_HOST_PROGRAM, arguments); }
    testing_support::ChildRun Run(const std::string& scenario) {
        std::ofstream(folder_ / "s.txt") << scenario;
        return Host({"run", (folder_ / "s.txt").string(), "--out", folder_.Path().string()});
    }
    void Write(const std::string& name, const std::string& text) { std::ofstream(folder_ / name) << text; }

    testing_support::ScratchFolder folder_{"gauge-number-paths"};
};

TEST_F(NumberPaths, ALeadingZeroIsDecimalInScenarioLinesAndExpectations) {
    // Were 073 octal it would set token 59; were 0331 octal it would check 217, which holds 5.
    const auto run = Run("set 073 1200\nset 217 5\nexpect var 73 1200\nexpect var 0331 0\nexpect var 0217 5\nprint var 073\nset 0x18 bcd 0x1130\nprint var 024\n");
    // Success needs all three expectations. Read as octal, 0217 would be token 143 instead of the
    // 217 that was set to 5.
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_NE(run.output.find("var 73 = 1200 (raw 0x0)"), std::string::npos) << run.output;
    // 0x18 is 24, so the value set through hex is read back through 024. Octal 024 would be token
    // 20, and the line would not say var 24.
    EXPECT_NE(run.output.find("var 24 = "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("(raw 0x1130)"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("all 3 expectations hold"), std::string::npos) << run.output;
    // And the check really reads token 331: one that is not 0 fails.
    const auto failing = Run("set 331 1\nset 217 0\nexpect var 0331 0\n");
    // Token 331 holds 1 and 217 holds 0, so an octal reading of 0331 would find the 0 it expects
    // and pass. Failure here shows that 331 itself was read.
    EXPECT_EQ(failing.exit_code, 1) << failing.output;
}

TEST_F(NumberPaths, ALeadingZeroIsDecimalInPanelFilesAndProfiles) {
    // Each number would differ in octal: 0420 would be 272, 0152 would be 106, 010 would be 8 and
    // 020 would be 16.
    Write("p.cfg", "[Window00]\nsize_mm=0420,0152\ngauge00=Gear!Zul_Gear_Handle, 010, 020\n");
    Write("profile.txt", "000 0500 0250\n010 0400 0250\n");
    const auto run = Run("model on profile.txt\npanel p.cfg\nprint var 73\n");
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_NE(run.output.find("panel p.cfg: Window00: 420 x 152, size_mm=420,152"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("place Zul_Gear_Handle (Gear.gau) at 10, 20"), std::string::npos) << run.output;
    // The value comes from 0500 in the profile's first row; in octal it would be 320.
    EXPECT_NE(run.output.find("var 73 = 500"), std::string::npos) << run.output;
}

TEST_F(NumberPaths, ALeadingZeroIsDecimalInOptions) {
    // Renders with the other settings held the same and returns the picture's bytes, so two
    // results differ just by what set changes.
    const auto render = [&](const std::string& set, const std::string& file) {
        const auto run = Host({"render", "Qarv.Lumo.Ralt", "--set", "335=2", "--set", set, "--frames", "02", "-o", (folder_ / file).string()});
        EXPECT_EQ(run.exit_code, 0) << run.output;
        return Read(folder_ / file);
    };
    // 073 in octal is 59, so the third picture is the one an octal reading of the first would
    // give.
    const std::string zero = render("073=500", "zero.png"), plain = render("73=500", "plain.png"), octal = render("59=500", "octal.png");
    // Two missing pictures would both read as empty and compare equal, so the first must hold
    // something.
    EXPECT_FALSE(zero.empty());
    EXPECT_EQ(zero, plain) << "--set 073=500 sets token 73";
    // Shows that the comparison can tell the tokens apart. If 73 and 59 drew the same picture, the
    // equality above would prove nothing.
    EXPECT_NE(zero, octal);
}

TEST_F(NumberPaths, ANumberPastItsPlaceIsAnErrorNamingTheLineOrTheOption) {
    Write("p.cfg", "[Window00]\ngauge00=Gear!Zul_Gear_Handle, 1e309, 0\n");
    Write("profile.txt", "0 500 0\n10 1e309 0\n");
    // 4294967296 is 2 to the 32nd, one past the largest 32-bit value; cut to 32 bits it would turn
    // into 0 without a word.
    Write("wide.cfg", "[Window00]\nsize_mm=4294967296\ngauge00=Gear!Zul_Gear_Handle, 0, 0\n");
    const std::string dir = folder_.Path().string();
    // A fault in a file that the scenario names is reported with both places, the scenario's line
    // first and then the file's own. Faults in files end with status 1, faults in options with 2.
    const struct {
        std::string scenario;  // empty: the arguments alone
        std::vector<std::string> arguments;
        std::string message;
        int exit_code;
    } cases[] = {
        {"frame\nset 73 1e309\n", {}, dir + "/s.txt:2: value '1e309' is beyond the largest number a double holds (about 1.8e308)", 1},
        {"set 4294967296 1\n", {}, dir + "/s.txt:1: token '4294967296' is not a whole number from 0 to 0xFFFFFFFF", 1},
        {"expect var 0x100000000 0\n", {}, dir + "/s.txt:1: token '0x100000000' is not a whole number from 0 to 0xFFFFFFFF", 1},
        {"expect var 1 -1e400000 within 1e309\n", {}, dir + "/s.txt:1: value '-1e400000' is beyond the largest number a double holds", 1},
        {"panel p.cfg\n", {}, dir + "/s.txt:1: " + dir + "/p.cfg:2: gauge00: x '1e309' is not a whole number from -4096 to 4096", 1},
        {"panel wide.cfg\n", {}, dir + "/s.txt:1: " + dir + "/wide.cfg:2: size_mm width '4294967296' is not a whole number from 1 to 4096", 1},
        {"model on profile.txt\n", {}, dir + "/s.txt:1: " + dir + "/profile.txt:2: '1e309' is beyond the largest number a double holds (about 1.8e308)", 1},
        {"", {"render", "Gear", "--set", "4294967296=1", "-o", dir + "/x.png"}, "--set 4294967296=1: token '4294967296' is not a whole number from 0 to 0xFFFFFFFF", 2},
        {"", {"render", "Gear", "--set", "1=1e309", "-o", dir + "/x.png"}, "--set 1=1e309: '1e309' is beyond the largest number a double holds", 2},
        {"", {"run", "--rate", "1e309", "s.txt"}, "--rate: '1e309' is not a number from 1 to 1000", 2},
    };
    // An empty scenario marks a case that tests options, which goes to the host as it stands; the
    // others are written to s.txt first.
    for (const auto& c : cases) {
        const auto run = c.scenario.empty() ? Host(c.arguments) : Run(c.scenario);
        EXPECT_TRUE(run.exited);
        EXPECT_EQ(run.exit_code, c.exit_code) << c.scenario << "\n" << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << "wanted: " << c.message << "\n" << run.output;
    }
}

}  // namespace
