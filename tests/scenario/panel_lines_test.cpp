// The scenario lines for panels, the model, waiting and recording.
#include <gtest/gtest.h>

#include <sstream>

#include "host_error.h"
#include "module_finder.h"
#include "parsed_lines.h"
#include "sim_model.h"

namespace {

namespace sc = host::scenario;

using testing_support::Line;

// Covers these lines twice: as text parsed into typed commands, and as short scenarios that are
// run. The parser tests read the fields of each command, or the message of the HostError a bad
// line throws. The run tests hand a parsed scenario, a module finder and options to RunScenario. A
// failed expectation is counted in the outcome and described on the error stream, whereas a wait
// that runs out, or a model line without a model, throws and ends the run.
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
        "sheet sheet.png columns 3\n"
        "panel aircraft.cfg window 1\n"
        "panel aircraft.cfg allow-missing window 0x2\n"
        "lights night\n"
        "lights day\n"
        "fail 1\n"
        "repair 0x1\n"
        "model flight hold\n"
        "model time 62.5\n"
        "model altitude -12\n"
        "reinstall\n",
        "s.txt", ".");
    // One command for each line of text, in order, so the indexes below count from 0.
    ASSERT_EQ(scenario.lines.size(), 22u);
    EXPECT_EQ(Line<sc::ModelOn>(scenario, 0).profile, "approach.profile");
    EXPECT_EQ(Line<sc::PlacePanel>(scenario, 1).file, "../panels/default/panel.cfg");
    EXPECT_TRUE(Line<sc::PlacePanel>(scenario, 1).allow_missing);
    EXPECT_FALSE(Line<sc::ModelUnits>(scenario, 2).metres);
    EXPECT_EQ(Line<sc::SetRate>(scenario, 3).frames_per_second, 30.0);
    EXPECT_EQ(Line<sc::Wait>(scenario, 4).seconds, 2.5);
    const auto& until = Line<sc::WaitUntil>(scenario, 5);
    // The limit a wait gets when the line has no `up to`, so a condition that is not met still
    // ends the run after ten minutes of its clock.
    EXPECT_EQ(until.limit_seconds, 600.0);
    EXPECT_EQ(std::get<sc::VarHolds>(until.condition).token, 331u);
    // The condition is kept as written as well as parsed, because the error for a wait that runs
    // out quotes it.
    EXPECT_EQ(until.condition_text, "var 331 1");
    const auto& up_to = Line<sc::WaitUntil>(scenario, 6);
    EXPECT_EQ(up_to.limit_seconds, 20.0);
    const auto& shows = std::get<sc::ElementShows>(up_to.condition);
    EXPECT_EQ(shows.element.value, 0x2200u);
    EXPECT_EQ(shows.expected.tolerance, 0.1);
    // The quoted text starts at the condition; `up to 20 until` is left out, and the tolerance
    // stays in.
    EXPECT_EQ(up_to.condition_text, "value Qarv.Lumo.Ralt 0x2200 0 within 0.1");
    // Three arguments make a click on a named gauge, two a click on the panel. That is why `click
    // Gear 1` is refused below for its x, and not for a missing coordinate.
    EXPECT_EQ(Line<sc::ClickGauge>(scenario, 7).gauge, "Zul_Gear_Handle");
    EXPECT_EQ(Line<sc::ClickGauge>(scenario, 7).y, 70);
    EXPECT_EQ(Line<sc::Record>(scenario, 8).every, 3);
    EXPECT_EQ(Line<sc::Record>(scenario, 8).delay, 10);
    EXPECT_TRUE(std::holds_alternative<sc::RecordEnd>(scenario.lines[9].command));
    // The two spaces after the comma survive, so the caption has to be taken from the line's text
    // and not joined again from its words.
    EXPECT_EQ(Line<sc::Moment>(scenario, 10).caption, "gear down,  and locked");
    EXPECT_EQ(Line<sc::Sheet>(scenario, 11).columns, 3);
    // The window is optional, and leaving it out is distinct from giving a number.
    EXPECT_FALSE(Line<sc::PlacePanel>(scenario, 1).window);
    EXPECT_EQ(Line<sc::PlacePanel>(scenario, 12).window, 1);
    EXPECT_FALSE(Line<sc::PlacePanel>(scenario, 12).allow_missing);
    // The number may be hexadecimal, and `allow-missing` may stand before `window` as well as
    // after it.
    EXPECT_EQ(Line<sc::PlacePanel>(scenario, 13).window, 2);
    EXPECT_TRUE(Line<sc::PlacePanel>(scenario, 13).allow_missing);
    EXPECT_TRUE(Line<sc::Lights>(scenario, 14).night);
    EXPECT_FALSE(Line<sc::Lights>(scenario, 15).night);
    EXPECT_EQ(Line<sc::FailKey>(scenario, 16).key, 1u);
    EXPECT_EQ(Line<sc::RepairKey>(scenario, 17).key, 1u);
    EXPECT_EQ(Line<sc::ModelFlight>(scenario, 18).flight, host::SimModel::Flight::kHold);
    EXPECT_EQ(Line<sc::ModelTime>(scenario, 19).seconds, 62.5);
    EXPECT_EQ(Line<sc::ModelAltitude>(scenario, 20).metres, -12.0);
    EXPECT_TRUE(std::holds_alternative<sc::Reinstall>(scenario.lines[21].command));
}

TEST(PanelScenarioLines, BadLinesSayWhatWasExpected) {
    // ExpectRefused looks for the message anywhere in the error, so an entry may give just its
    // beginning. Close pairs show which check answers: `wait until nothing` is an unknown
    // expectation, while `wait until sounds 1` is a known one that cannot be waited for. The file
    // endings are refused here by the parser, before any frame has run.
    const testing_support::BadLine cases[] = {
        {"panel a.cfg b\n", "s.txt:1: expected: panel FILE.cfg [window N] [allow-missing]"},
        {"panel a.cfg window\n", "s.txt:1: expected: panel FILE.cfg [window N] [allow-missing]"},
        {"panel a.cfg window 1 window 2\n", "s.txt:1: expected: panel FILE.cfg [window N] [allow-missing]"},
        {"panel a.cfg allow-missing allow-missing\n", "s.txt:1: expected: panel FILE.cfg [window N] [allow-missing]"},
        {"panel a.cfg window one\n", "s.txt:1: window 'one' is not a whole number from 0 to 9999"},
        {"lights dusk\n", "s.txt:1: expected: lights night|day"},
        {"fail\n", "s.txt:1: expected: fail KEY"},
        {"fail 0\n", "s.txt:1: failure key 0 ends a failure list; keys are 1 or more"},
        {"repair one\n", "s.txt:1: failure key 'one' is not a whole number"},
        {"model off\n", "s.txt:1: expected: model on [PROFILE] | model units metres|feet"},
        {"model units yards\n", "s.txt:1: expected: model on [PROFILE] | model units metres|feet"},
        {"model flight glide\n", "s.txt:1: expected: model on [PROFILE] | model units metres|feet | model flight profile|hold|manual"},
        {"model time -1\n", "s.txt:1: model time: seconds from 0 to 86400"},
        {"model time soon\n", "s.txt:1: seconds 'soon' is not a number"},
        {"model altitude inf\n", "s.txt:1: model altitude: metres must be a finite number"},
        {"reinstall Gear\n", "s.txt:1: expected: reinstall"},
        {"rate 0\n", "s.txt:1: the rate must be from 1 to 1000 frames a second"},
        {"wait -1\n", "s.txt:1: wait: seconds from 0 to 86400"},
        {"wait until event 1 2\n", "s.txt:1: wait until takes var, named, value, shown or hidden"},
        {"wait until nothing\n", "s.txt:1: unknown expectation 'nothing'"},
        {"wait until sounds 1\n", "s.txt:1: wait until takes var, named, value, shown or hidden"},
        {"wait up to 0 until var 1 1\n", "s.txt:1: wait up to: seconds from 0 to 86400"},
        {"record a.gif delay 65536\n", "s.txt:1: record delay: at most 65535 hundredths of a second"},
        {"wait for 3\n", "s.txt:1: expected: wait SECONDS | wait [up to SECONDS] until"},
        {"record a.gif every 0\n", "s.txt:1: record every: the count must be 1 or more"},
        {"record a.gif often\n", "s.txt:1: expected: record FILE.gif [every N] [delay CENTISECONDS] | record end"},
        {"moment\n", "s.txt:1: expected: moment CAPTION"},
        {"sheet a.png rows 2\n", "s.txt:1: expected: sheet FILE.png [columns N]"},
        {"sheet moments.gif\n", "s.txt:1: moments.gif: would hold a PNG picture under another kind's name; end it in .png (or give it no ending)"},
        {"snapshot gear.bmp\n", "s.txt:1: gear.bmp: would hold a PNG picture under another kind's name; end it in .png (or give it no ending)"},
        {"record landing.png every 2\n", "s.txt:1: landing.png: would hold a GIF animation under another kind's name; end it in .gif (or give it no ending)"},
        {"click Gear 1\n", "s.txt:1: x 'Gear' is not a whole number"},
    };
    // Each text is parsed by itself, since the first bad line throws and would hide those after
    // it.
    for (const auto& c : cases) testing_support::ExpectRefused(c);
}

TEST(PanelScenarioRun, AWaitThatNeverEndsIsAnErrorNamingTheLineAndTheValue) {
    // No gauge is placed and no model is on, so variable 331 stays at the 0 set here and the wait
    // has to run out, after 1.5 s or 27 frames at 18 a second.
    const auto scenario = host::ParseScenario("set 331 0\nwait up to 1.5 until var 331 1\n", "s.txt", ".");
    host::ModuleFinder finder;
    std::ostringstream out, err;
    try {
        host::RunScenario(scenario, {.finder = finder, .output_folder = ".", .panel = {}, .model = false, .rate = 18.0}, out, err);
        FAIL() << "the wait ended";
    } catch (const host::HostError& error) {
        // The whole message is compared: the line's number, the limit, the condition as written
        // and the value the variable held at the end.
        EXPECT_STREQ(error.what(), "s.txt:2: waited 1.5 s and still not var 331 1 (var 331 is 0)");
    }
}

TEST(PanelScenarioRun, WaitingRunsFramesAtTheRateAndTheModelMovesWithThem) {
    // Twenty frames at 10 a second make 2 s. The profile goes from 1650 m to 1565 m in its first
    // 15 s, about 5.67 m a second, so 2 s bring it to about 1638.67, within the 0.1 allowed.
    // Twenty frames counted at the option's 18 a second would be 1.11 s and leave it near 1643.7.
    const auto scenario = host::ParseScenario("model on\nrate 10\nwait 2\nexpect var 73 1638.7 within 0.1\n", "s.txt", ".");
    host::ModuleFinder finder;
    std::ostringstream out, err;
    // The options leave the model off and ask for 18 frames a second; the scenario's own `model
    // on` and `rate 10` take over from them.
    const host::RunOutcome outcome = host::RunScenario(scenario, {.finder = finder, .output_folder = ".", .panel = {}, .model = false, .rate = 18.0}, out, err);
    EXPECT_EQ(outcome.failures, 0) << err.str();
    EXPECT_EQ(outcome.expectations, 1);
}

// The lines that steer the model while it runs, each on a model that is on and
// refused without one.
TEST(PanelScenarioRun, TheModelIsSteeredAlongItsProfileAndByHand) {
    // No frame runs between `model time 15` and its expectation, so the line itself has to write
    // the new altitude to the variable. Under `hold`, five seconds leave 1565 as it is, and an
    // altitude set by hand also outlasts a second of frames. Back on the profile, time 0 gives the
    // starting 1650 again, whatever was set in between.
    const auto scenario = host::ParseScenario(
        "model on\n"
        "wait 10\n"
        "model time 15\n"
        "expect var 73 1565\n"
        "model flight hold\n"
        "wait 5\n"
        "expect var 73 1565\n"
        "model altitude 900\n"
        "wait 1\n"
        "expect var 73 900\n"
        "model flight profile\n"
        "model time 0\n"
        "expect var 73 1650\n",
        "s.txt", ".");
    host::ModuleFinder finder;
    std::ostringstream out, err;
    const host::RunOutcome outcome = host::RunScenario(scenario, {.finder = finder, .output_folder = "."}, out, err);
    EXPECT_EQ(outcome.failures, 0) << err.str() << out.str();
    EXPECT_EQ(outcome.expectations, 4);
    EXPECT_NE(out.str().find("model time 15 s: altitude 1565 m"), std::string::npos) << out.str();
    // Each line is a scenario of its own, because the first refusal ends a run. The message is
    // checked in two pieces, as the words between them differ from line to line.
    for (const char* line : {"model time 3\n", "model flight hold\n", "model altitude 5\n"}) {
        try {
            host::RunScenario(host::ParseScenario(line, "s.txt", "."), {.finder = finder, .output_folder = "."}, out, err);
            ADD_FAILURE() << line << "ran without the model";
        } catch (const host::HostError& error) {
            EXPECT_NE(std::string(error.what()).find("s.txt:1: model "), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find(": the model is not on (model on)"), std::string::npos) << error.what();
        }
    }
}

TEST(PanelScenarioRun, AReinstalledSetterReadsItsReceiversAnew) {
    // The figure 0x1390 is a frequency in decimal digits with the leading 1 left out: 113.90 MHz.
    // It is set after the gauge is placed, so the gauge goes on publishing 111.3 through the next
    // frame, and 113.9 appears once the gauge has been installed again and a frame has run.
    // Without the first expectation, a gauge that read its receiver on every frame would pass too.
    const auto scenario = host::ParseScenario(
        "model on\nplace kivo-set at 0 0\nset 24 bcd 0x1390\nframe\nexpect named VOR1_FREQ 111.3\n"
        "reinstall\nframe\nexpect named VOR1_FREQ 113.9\n",
        "s.txt", ".");
    host::ModuleFinder finder;
    finder.AddFolder(GAUGE_MODULE_DIR);
    std::ostringstream out, err;
    const host::RunOutcome outcome = host::RunScenario(scenario, {.finder = finder, .output_folder = "."}, out, err);
    EXPECT_EQ(outcome.failures, 0) << err.str();
    EXPECT_EQ(outcome.expectations, 2);
    EXPECT_NE(out.str().find("reinstall 1 gauge\n"), std::string::npos) << out.str();
}

}  // namespace
