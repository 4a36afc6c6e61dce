// The scenario lines for panels, the model, waiting and recording.
#include <gtest/gtest.h>

#include <sstream>

#include "host_error.h"
#include "module_finder.h"
#include "scenario.h"

namespace {

using host::CommandKind;

// The commands share one record type, so fields such as name, value, count and flag carry a
// different meaning for each kind; the checks below fix which field holds which argument.
TEST(PanelScenarioLines, ReadEachWithItsArguments) {
    const auto scenario = host::ParseScenario(
        "model on approach.profile\n"
        "panel ../panels/default/panel.cfg allow-missing\n"
        "model units feet\n"
        "rate 30\n"
        "wait 2.5\n"
        "wait until var 331 1\n"
        "wait up to 20 until value Qarv.Lumo.Ralt 0x2200 0 within 0.1\n"
        "click Zul_Gear_Handle 32 70\n"
        "record out.gif every 3 delay 10\n"
        "record end\n"
        "moment gear down,  and locked\n"
        "sheet sheet.png columns 3\n",
        "s.txt", ".");
    const auto& c = scenario.commands;
    ASSERT_EQ(c.size(), 12u);
    EXPECT_EQ(c[0].kind, CommandKind::kModelOn);
    EXPECT_EQ(c[0].name, "approach.profile");
    EXPECT_EQ(c[1].kind, CommandKind::kPanel);
    // Here the flag records allow-missing, while for the units line the same field is false for
    // feet.
    EXPECT_TRUE(c[1].flag);
    EXPECT_EQ(c[2].kind, CommandKind::kModelUnits);
    EXPECT_FALSE(c[2].flag);
    EXPECT_EQ(c[3].value, 30.0);
    EXPECT_EQ(c[4].kind, CommandKind::kWait);
    EXPECT_EQ(c[4].value, 2.5);
    ASSERT_EQ(c[5].kind, CommandKind::kWaitUntil);
    // Without "up to" a wait still has a limit, 600 seconds, so a condition that never comes true
    // cannot hang a run.
    EXPECT_EQ(c[5].value, 600.0);
    // The condition is parsed into an ordinary expect command held inside the wait.
    ASSERT_EQ(c[5].condition.size(), 1u);
    EXPECT_EQ(c[5].condition[0].kind, CommandKind::kExpectVar);
    EXPECT_EQ(c[5].condition[0].token, 331u);
    EXPECT_EQ(c[6].value, 20.0);
    EXPECT_EQ(c[6].condition[0].kind, CommandKind::kExpectValue);
    EXPECT_EQ(c[6].condition[0].element.value, 0x2200u);
    EXPECT_EQ(c[6].condition[0].tolerance, 0.1);
    // Three arguments make this a click on a named gauge. With two, the first is read as x, which
    // is why "click Gear 1" below complains about the number.
    EXPECT_EQ(c[7].kind, CommandKind::kClickGauge);
    EXPECT_EQ(c[7].name, "Zul_Gear_Handle");
    EXPECT_EQ(c[7].y, 70);
    EXPECT_EQ(c[8].kind, CommandKind::kRecord);
    EXPECT_EQ(c[8].count, 3);
    // The delay goes into figure because count already holds the "every" number.
    EXPECT_EQ(c[8].figure, 10u);
    EXPECT_EQ(c[9].kind, CommandKind::kRecordEnd);
    // A caption is the rest of the line as written: the comma and the double space survive, where
    // other lines are split into words.
    EXPECT_EQ(c[10].name, "gear down,  and locked");
    EXPECT_EQ(c[11].count, 3);
}

// A known expectation that a wait cannot use, such as event, gets a different message from a word
// that is no expectation at all, so a reader can tell a misuse from a misspelling.
TEST(PanelScenarioLines, BadLinesSayWhatWasExpected) {
    const struct {
        const char* line;
        const char* message;
    } cases[] = {
        {"panel a.cfg b\n", "s.txt:1: expected: panel FILE.cfg [allow-missing]"},
        {"model off\n", "s.txt:1: expected: model on [PROFILE] | model units metres|feet"},
        {"model units yards\n", "s.txt:1: expected: model on [PROFILE] | model units metres|feet"},
        {"rate 0\n", "s.txt:1: the rate must be from 1 to 1000 frames a second"},
        {"wait -1\n", "s.txt:1: wait: seconds from 0 to 86400"},
        {"wait until event 1 2\n", "s.txt:1: wait until takes var, named, value, shown or hidden"},
        {"wait until nothing\n", "s.txt:1: unknown expectation 'nothing'"},
        {"wait for 3\n", "s.txt:1: expected: wait SECONDS | wait [up to SECONDS] until"},
        {"record a.gif every 0\n", "s.txt:1: record every: the count must be 1 or more"},
        {"record a.gif often\n", "s.txt:1: expected: record FILE.gif [every N] [delay CENTISECONDS] | record end"},
        {"moment\n", "s.txt:1: expected: moment CAPTION"},
        {"sheet a.png rows 2\n", "s.txt:1: expected: sheet FILE.png [columns N]"},
        {"click Gear 1\n", "s.txt:1: x 'Gear' is not a whole number"},
    };
    for (const auto& c : cases) {
        // Stays in place when nothing is thrown, so a line wrongly accepted fails the search
        // below.
        std::string message = "parsed without complaint";
        try {
            host::ParseScenario(c.line, "s.txt", ".");
        } catch (const host::HostError& error) {
            message = error.what();
        }
        EXPECT_NE(message.find(c.message), std::string::npos) << c.line << " -> " << message;
    }
}

TEST(PanelScenarioRun, AWaitThatNeverEndsIsAnErrorNamingTheLineAndTheValue) {
    // The model is off and no panel is loaded, so nothing moves variable 331 from 0 and the wait
    // must run into its limit.
    const auto scenario = host::ParseScenario("set 331 0\nwait up to 1.5 until var 331 1\n", "s.txt", ".");
    // No folder is added, which is enough because these scenarios place no gauge.
    host::ModuleFinder finder;
    std::ostringstream out, err;
    try {
        host::RunScenario(scenario, {.finder = finder, .output_folder = ".", .panel = {}, .model = false, .rate = 18.0}, out, err);
        FAIL() << "the wait ended";
    } catch (const host::HostError& error) {
        // The line named is 2, that of the wait, and the message ends with the value last seen, so
        // a failed run can be understood without repeating it.
        EXPECT_STREQ(error.what(), "s.txt:2: waited 1.5 s and still not var 331 1 (var 331 is 0)");
    }
}

TEST(PanelScenarioRun, WaitingRunsFramesAtTheRateAndTheModelMovesWithThem) {
    // The scenario's own lines override the options passed below: the model goes on although
    // .model is false, and the rate becomes 10 instead of 18, making the wait 20 frames long.
    const auto scenario = host::ParseScenario("model on\nrate 10\nwait 2\nexpect var 73 1638.7 within 0.1\n", "s.txt", ".");
    host::ModuleFinder finder;
    std::ostringstream out, err;
    const host::RunOutcome outcome = host::RunScenario(scenario, {.finder = finder, .output_folder = ".", .panel = {}, .model = false, .rate = 18.0}, out, err);
    EXPECT_EQ(outcome.failures, 0) << err.str();
    // Confirms that the expect line really ran; zero failures would also be reported by a run that
    // checked nothing.
    EXPECT_EQ(outcome.expectations, 1);
}

}  // namespace
