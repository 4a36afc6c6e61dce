// A run keeps within the limits it is given: frames a line and frames in
// all, the size of a picture, the pictures kept for an animation and a
// sheet, the gauges on the panel. Past one, the run stops with a message
// naming the line and the limit.
#include <gtest/gtest.h>

#include <sstream>

#include "host_error.h"
#include "module_finder.h"
#include "module_paths.h"
#include "scenario.h"
#include "scratch_folder.h"

namespace {

// Each case pairs a scenario with limits it must break and the message it must stop with, and one
// parameterised test runs them all. With builds a case's limits from the defaults and tightens
// one, so that the stop can be put down to that limit. The last test goes the other way: it sets
// every limit to just what its scenario uses and expects the run to end normally. Output goes to a
// scratch folder, which shows whether a stopped run left a file behind.
struct LimitCase {
    const char* name;
    const char* scenario;
    host::RunLimits limits;
    const char* message;  // the whole message, after "s.txt:"
};

// GoogleTest finds this by the argument's type and prints the case's name in a failure, in place
// of the struct's raw bytes.
void PrintTo(const LimitCase& c, std::ostream* out) { *out << c.name; }

// Limits that only `change` tightens.
host::RunLimits With(void (*change)(host::RunLimits&)) {
    host::RunLimits limits;
    change(limits);
    return limits;
}

// The Gear picture is 65 x 149, or 9685 pixels. Placed at x 100 it makes the panel 165 wide, 24585
// pixels against 10000. One moment fits in 15000 kept pixels, and the second brings them to 19370.
// For the total of frames, 8 and 8 make 16 against 12, so the second line is the one named.
const LimitCase kCases[] = {
    {"frames_on_one_line", "frame 3\nframe 11\n", With([](host::RunLimits& l) { l.most_frames_at_once = 10; }),
     "2: 11 frames at 18 a second are more than the 10 one line may run"},
    {"a_wait_on_one_line", "rate 20\nwait 1\n", With([](host::RunLimits& l) { l.most_frames_at_once = 10; }),
     "2: 20 frames at 20 a second are more than the 10 one line may run"},
    {"frames_in_all", "frame 8\nframe 8\n", With([](host::RunLimits& l) { l.most_frames = 12; }), "2: the run would pass the 12 frames it may run"},
    {"a_wait_until_in_all", "wait up to 10 until var 1 1\n", With([](host::RunLimits& l) { l.most_frames = 12; }),
     "1: the run would pass the 12 frames it may run"},
    {"a_picture", "place Gear at 100 0\nframe\nsnapshot a.png\n", With([](host::RunLimits& l) { l.most_picture_pixels = 10000; }),
     "3: a picture of 165 x 149 pixels is larger than the host makes (at most 16384 pixels a side and 10000 in all)"},
    {"moments_kept", "place Gear at 0 0\nframe\nmoment one\nmoment two\n", With([](host::RunLimits& l) { l.most_kept_pixels = 15000; }),
     "4: the animation (0 frames) and the moments (2) hold 19370 pixels, more than the 15000 a run may keep; record fewer frames (record FILE "
     "every N) or write a sheet sooner"},
    {"frames_of_an_animation", "place Gear at 0 0\nrecord a.gif\nclick 30 70\nframe\n", With([](host::RunLimits& l) { l.most_kept_pixels = 10000; }),
     "4: the animation (2 frames) and the moments (0) hold "},
    {"gauges", "place Gear at 0 0\nplace Gear at 0 0 as second\nplace Gear at 0 0 as third\n", With([](host::RunLimits& l) { l.most_gauges = 2; }),
     "3: 2 gauges are placed; 1 more would pass the 2 a panel holds"},
};

class RunWithinLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(RunWithinLimits, StopsAtTheLimitNamingTheLine) {
    const LimitCase& c = GetParam();
    const testing_support::ScratchFolder folder("gauge-run-limits");
    host::ModuleFinder finder;
    // The folder that holds the module is added, so that `place Gear` can find it by name.
    finder.AddFolder(testing_support::ModulePath("Gear.gau").parent_path());
    const host::Scenario scenario = host::ParseScenario(c.scenario, "s.txt", folder.Path());
    std::ostringstream out, err;
    try {
        host::RunScenario(scenario, {.finder = finder, .output_folder = folder.Path(), .rate = 18.0, .limits = c.limits}, out, err);
        FAIL() << "the run ended within its limits\n" << out.str();
    } catch (const host::HostError& error) {
        const std::string message = std::string("s.txt:") + c.message;
        // Just the beginning is compared, which lets the animation case stop before its count of
        // pixels.
        EXPECT_EQ(std::string(error.what()).substr(0, message.size()), message) << error.what();
    }
    // This holds for the recording and the snapshot too: neither may leave a file, not even a
    // partial one, when a limit stops the run.
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path())) << "a file was written";
}

// GoogleTest allows letters, digits and underscores in these names and needs each to be different,
// so a new case's name must keep to that.
INSTANTIATE_TEST_SUITE_P(Each, RunWithinLimits, ::testing::ValuesIn(kCases), [](const auto& test) { return std::string(test.param.name); });

TEST(RunWithinLimits, ARunWithinEveryLimitEnds) {
    const testing_support::ScratchFolder folder("gauge-run-limits");
    host::ModuleFinder finder;
    finder.AddFolder(testing_support::ModulePath("Gear.gau").parent_path());
    // Each limit may be reached but not passed: 10 frames on one line, 10 + 2 = 12 in all, one
    // gauge, and one kept moment of 65 x 149 = 9685 pixels.
    const host::RunLimits limits{.most_frames_at_once = 10, .most_frames = 12, .most_picture_pixels = 9685, .most_kept_pixels = 9685, .most_gauges = 1};
    const host::Scenario scenario = host::ParseScenario("place Gear at 0 0\nframe 10\nmoment one\nframe 2\nsheet s.png\n", "s.txt", folder.Path());
    std::ostringstream out, err;
    EXPECT_NO_THROW(host::RunScenario(scenario, {.finder = finder, .output_folder = folder.Path(), .rate = 18.0, .limits = limits}, out, err)) << out.str();
    EXPECT_TRUE(std::filesystem::exists(folder / "s.png"));
}

}  // namespace
