// What a user may ask that the host cannot or will not do: a picture a
// million pixels wide, a wait of a virtual day at a thousand frames a second,
// a folder or a symbolic link loop where a file should be, a path too long, a
// file too large, more memory than there is. Each is a message naming the
// file, the line and what was asked, an exit status of its own and never a
// signal, and no file is left behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "child_process.h"
#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__)
// GCC defines the macro, Clang answers through __has_feature. That question sits in an #if of its
// own, since a preprocessor without __has_feature could not parse the call.
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// One request and the refusal expected for it. The test calls prepare first, then runs the host
// with the arguments it returns.
struct Asked {
    const char* name;
    // Makes the files in the folder and gives the arguments; "DIR" in them is the folder.
    std::function<std::vector<std::string>(const fs::path&)> prepare;
    // Searched for right after "gauge-host: " in the output, so it may be just the beginning of a
    // longer message.
    std::string message;  // "DIR" in it is the folder
    // 1 for a fault found in a file or its contents; the case of a bad option value expects 2.
    int exit_code = 1;
    testing_support::ChildLimits limits = {};
};

void PrintTo(const Asked& asked, std::ostream* out) { *out << asked.name; }

// The stream is a temporary, so the file is flushed and closed by the end of the statement, before
// a child reads it.
void Write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// Writes the text as s.txt, so the line numbers in the expected messages count from the first line
// of text. The arguments in more follow --out.
std::vector<std::string> Scenario(const fs::path& folder, const std::string& text, std::vector<std::string> more = {}) {
    Write(folder / "s.txt", text);
    std::vector<std::string> arguments{"run", (folder / "s.txt").string(), "--out", folder.string()};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

// Two lines come before the gauges, so gauge number i, counted from 0, stands on line i + 3.
std::string Panel(int gauges) {
    std::string text = "[Window00]\nsize_mm=420,152\n";
    for (int i = 0; i < gauges; ++i) text += "gauge" + std::to_string(i) + "=Gear!Zul_Gear_Handle, 0, 0\n";
    return text;
}

// Most limits are passed by a small margin or a plain multiple, with the numbers repeated in the
// message: 86400 s at 1000 frames a second is 86400000 frames, and 2000 s is 2000000, both over
// 1000000.
const Asked kAsked[] = {
    {"a_folder_for_a_scenario", [](const fs::path& dir) { return std::vector<std::string>{"run", dir.string()}; }, "DIR: is a folder, not a scenario"},
    {"a_snapshot_a_million_pixels_wide",
     [](const fs::path& dir) { return Scenario(dir, "place Gear at 1000000 0\nframe\nsnapshot wide.png\n"); },
     "DIR/s.txt:3: a picture of 1000065 x 149 pixels is larger than the host makes (at most 16384 pixels a side and 67108864 in all)"},
    {"a_module_that_is_a_link_loop",
     [](const fs::path& dir) {
         // Each link names the other, relative to the folder they share, so opening either one
         // goes round until the system gives up.
         fs::create_symlink("b.gau", dir / "a.gau");
         fs::create_symlink("a.gau", dir / "b.gau");
         return Scenario(dir, "place ./a.gau at 0 0\n");
     },
     "DIR/s.txt:1: DIR/./a.gau: Too many levels of symbolic links"},
    {"a_module_path_too_long",
     [](const fs::path& dir) { return Scenario(dir, "place ./" + std::string(300, 'm') + ".gau at 0 0\n"); },
     "DIR/s.txt:1: DIR/./" + std::string(300, 'm') + ".gau: File name too long"},
    {"a_scenario_that_is_a_link_loop",
     [](const fs::path& dir) {
         fs::create_symlink("b.txt", dir / "a.txt");
         fs::create_symlink("a.txt", dir / "b.txt");
         return std::vector<std::string>{"run", (dir / "a.txt").string()};
     },
     "DIR/a.txt: cannot open the scenario (Too many levels of symbolic links)"},
    {"a_scenario_too_large",
     [](const fs::path& dir) { return Scenario(dir, std::string(17 * 1024 * 1024, '#')); },
     "DIR/s.txt: the scenario is larger than the 16 MiB a text file may be"},
    {"a_wait_of_a_day_at_a_thousand_frames",
     [](const fs::path& dir) { return Scenario(dir, "rate 1000\nwait 86400\n"); },
     "DIR/s.txt:2: 86400000 frames at 1000 a second are more than the 1000000 one line may run"},
    {"a_wait_until_past_a_million_frames",
     [](const fs::path& dir) { return Scenario(dir, "rate 1000\nwait up to 2000 until var 1 1\n"); },
     "DIR/s.txt:2: 2000000 frames at 1000 a second are more than the 1000000 one line may run"},
    {"a_sound_file_longer_than_an_hour",
     [](const fs::path& dir) {
         // One second past the 3600 allowed. The message says "at its end" and gives no line
         // number, because --sound-out is an option and not a line of the scenario.
         return Scenario(dir, "place Qarv.Lumo.Lights at 0 0\nclick 25 26\nwait 3601\n", {"--sound-out", (dir / "long.wav").string()});
     },
     "DIR/s.txt: at its end: DIR/long.wav: 3601 s of sound are more than the 3600 s a sound file may hold"},
    {"a_panel_of_too_many_gauges",
     [](const fs::path& dir) {
         Write(dir / "p.cfg", Panel(4097));
         return std::vector<std::string>{"render", (dir / "p.cfg").string(), "-o", (dir / "p.png").string()};
     },
     "DIR/p.cfg:4099: more than 4096 gauges in one panel"},
    {"frames_past_a_million",
     [](const fs::path& dir) { return std::vector<std::string>{"render", "Gear", "--frames", "1000001", "-o", (dir / "g.png").string()}; },
     "--frames: '1000001' is not a whole number from 0 to 1000000", 2},
    {"a_value_past_the_largest_double",
     [](const fs::path& dir) { return Scenario(dir, "set 73 1e309\n"); },
     "DIR/s.txt:1: value '1e309' is beyond the largest number a double holds"},
};

class AskedTooMuch : public ::testing::TestWithParam<Asked> {};

TEST_P(AskedTooMuch, IsAMessageAndAnExitStatusAndLeavesNoFile) {
    const Asked& asked = GetParam();
    const testing_support::ScratchFolder scratch("gauge-host-limits");
    const std::vector<std::string> arguments = asked.prepare(scratch.Path());
    // Listed after prepare has run, so that the files it made count as expected and a later
    // difference comes from the host's run.
    std::set<fs::path> before;
    for (const auto& entry : fs::directory_iterator(scratch.Path())) before.insert(entry.path());

    const testing_support::ChildRun run = testing_support::RunChild(GAUGE_HOST_PROGRAM, arguments, asked.limits);

    // Checked apart from the exit code, so that a crash is reported with its signal. The output is
    // cut to 2000 characters to keep a failure readable.
    EXPECT_TRUE(run.exited) << "ended by signal " << run.signal << "\n" << run.output.substr(0, 2000);
    EXPECT_EQ(run.exit_code, asked.exit_code) << run.output.substr(0, 2000);
    std::string message = asked.message;
    // Replaces each DIR in turn, as some messages hold two. The search starts over from the front,
    // so this relies on the scratch path not containing DIR itself.
    for (auto at = message.find("DIR"); at != std::string::npos; at = message.find("DIR")) message.replace(at, 3, scratch.Path().string());
    EXPECT_NE(run.output.find("gauge-host: " + message), std::string::npos) << "wanted: " << message << "\n" << run.output.substr(0, 2000);
    std::set<fs::path> after;
    for (const auto& entry : fs::directory_iterator(scratch.Path())) after.insert(entry.path());
    // Compares names, not contents: a file added or removed shows here, a rewritten one does not.
    EXPECT_EQ(after, before) << "a file was left";
}

// The case name becomes part of the test's name, so it must be unique and keep to letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Each, AskedTooMuch, ::testing::ValuesIn(kAsked), [](const auto& test) { return std::string(test.param.name); });

// Memory the system will not give: a picture within the limits that does not fit.
TEST(AskedTooMuch, MemoryThatIsNotThereIsAMessageNamingTheLine) {
    if (kAddressSanitizer) GTEST_SKIP() << "the address sanitizer needs more address space than this test leaves";
    const testing_support::ScratchFolder scratch("gauge-host-limits");
    // The gear measures 65 x 149, as the million-pixel case shows, so this picture is 8065 x 7149,
    // or 57656685 pixels. That is under both the 16384 a side and the 67108864 in all, so the size
    // check lets it through and the allocation is what fails.
    const auto arguments = Scenario(scratch.Path(), "place Gear at 8000 7000\nframe\nsnapshot big.png\n");
    // 128u << 20 is 134217728 bytes, or 128 MiB. At four bytes a pixel the picture alone would
    // take about 220 MiB.
    const testing_support::ChildRun run = testing_support::RunChild(GAUGE_HOST_PROGRAM, arguments, {.address_space_bytes = 128u << 20});
    EXPECT_TRUE(run.exited) << "ended by signal " << run.signal << "\n" << run.output;
    EXPECT_EQ(run.exit_code, 1) << run.output;
    // The snapshot is the third line, so the failed allocation must be reported against the line
    // that asked for the picture, not as a general failure.
    EXPECT_NE(run.output.find("gauge-host: " + (scratch / "s.txt").string() + ":3: out of memory"), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(scratch / "big.png"));
}

}  // namespace
