// `expect event` sees every event a gauge sent, in order, however many more
// there are than the host's own log keeps.
#include <gtest/gtest.h>

#include <sstream>

#include "event_log.h"
#include "module_finder.h"
#include "scenario.h"

namespace {

// Both tests write a scenario as text, parse it, run it with the gauge modules in GAUGE_MODULE_DIR
// and read the outcome's counts and the error stream. The two arrays are parallel: a click at x
// kSwitchX[i] has to send kSwitchEvents[i], so a change to one needs the same change in the other.
// The first test builds its clicks and its expectations from them, and the second leaves events
// over and then asks for one too many.
constexpr const char* kSwitchEvents[] = {"0x100D6", "0x10018", "0x100D7", "0x10142"};
constexpr int kSwitchX[] = {25, 73, 139, 178};

TEST(EventLines, EveryEventIsExpectedInOrderPastTheLogsLength) {
    // Nine more than the log keeps, so expectations read back from the log itself would find the
    // oldest events gone.
    const std::size_t clicks = host::EventLog::kKept + 9;
    std::string text = "place Qarv.Lumo.Lights at 0 0\n";
    for (std::size_t i = 0; i < clicks; ++i) text += "click " + std::to_string(kSwitchX[i % 4]) + " 26\n";
    for (std::size_t i = 0; i < clicks; ++i) text += std::string("expect event ") + kSwitchEvents[i % 4] + " 0\n";
    text += "expect no-events\n";
    host::ModuleFinder finder;
    finder.AddFolder(GAUGE_MODULE_DIR);
    std::ostringstream out, err;
    const auto outcome = host::RunScenario(host::ParseScenario(text, "events.txt", "."), {.finder = finder, .output_folder = "."}, out, err);
    // One expectation for each click, plus the closing `expect no-events`.
    EXPECT_EQ(outcome.expectations, static_cast<int>(clicks) + 1);
    EXPECT_EQ(outcome.failures, 0) << err.str().substr(0, 400);
}

TEST(EventLines, AMissingOrExtraEventIsAFailureThatSaysWhich) {
    host::ModuleFinder finder;
    finder.AddFolder(GAUGE_MODULE_DIR);
    std::ostringstream out, err;
    const auto outcome = host::RunScenario(host::ParseScenario("place Qarv.Lumo.Lights at 0 0\nclick 25 26\nclick 73 26\n"
                                                               "expect event 0x10018 0\nexpect no-events\nexpect event 1 1\n",
                                                               "events.txt", "."),
                                           {.finder = finder, .output_folder = "."}, out, err);
    // The clicks send 0x100D6 and then 0x10018. The first expectation meets 0x100D6 and uses it up
    // although it does not match; `expect no-events` then finds 0x10018 left and clears it, so the
    // last line has no event to compare with.
    EXPECT_EQ(outcome.failures, 3);
    EXPECT_NE(err.str().find("wanted event 0x10018 value 0, but the next event was event 0x100D6 value 0"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("1 more event was sent, the first event 0x10018 value 0"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("wanted event 0x1 value 1, but no further event was sent"), std::string::npos) << err.str();
}

}  // namespace
