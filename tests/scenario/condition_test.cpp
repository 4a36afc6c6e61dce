// The one evaluator behind `expect` and `wait until`: whether a condition
// holds on the host, and the words for what it found.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "condition.h"
#include "host_error.h"
#include "module_finder.h"
#include "module_paths.h"
#include "panel_host.h"
#include "renderer.h"
#include "scenario.h"

namespace {

namespace sc = host::scenario;

// GoogleTest builds this fixture anew for each test, so a test may change variables or run frames
// without disturbing the others. All of them start from the same state, in which no frame has run.
class Conditions : public ::testing::Test {
protected:
    void SetUp() override {
        // 0.5 has an exact binary form, so the cases with tolerance 0 can compare it for equality.
        host.Variables().SetFloat(331, 0.5);
        host.Variables().SetFloat(73, std::nan(""));
        host.Variables().Register("ADF1_FREQ", 344.5);
        // The gauge is only loaded and placed here. The case that expects "no value yet" relies on
        // no frame running during setup.
        host.Place(host.Load(testing_support::ModulePath("Gear.gau")), "", {0, 0}, "gear");
    }
    host::PanelHost host{host::DrawGauge};
};

// The found text is compared whole, so any change to the evaluator's wording, even to its spacing,
// must be made here too.
struct Case {
    const char* name;
    sc::Condition condition;
    bool holds;
    const char* found;
};

TEST_F(Conditions, EachKindSaysWhetherItHoldsAndWhatItFound) {
    // A wanted value comes with its tolerance: 0.6 within 0.1 accepts 0.5, while 0.7 is 0.2 away
    // and fails. NaN matches only a wanted NaN, and even a tolerance of 1e300 does not let it pass
    // for 0. A variable never set reads as 0, but an unregistered name fails even when 0 is
    // wanted. An element is picked by its number when the flag is true and by its bitmap id when
    // false, so {true, 1} and {false, 0x2000} both reach the handle-up icon. The last field of
    // ElementHidden says whether hidden or shown is wanted.
    const Case cases[] = {
        {"var exactly", sc::VarHolds{331, {0.5, 0}}, true, "var 331 is 0.5"},
        {"var off", sc::VarHolds{331, {1, 0}}, false, "var 331 is 0.5"},
        {"var within", sc::VarHolds{331, {0.6, 0.1}}, true, "var 331 is 0.5"},
        {"var just outside", sc::VarHolds{331, {0.7, 0.1}}, false, "var 331 is 0.5"},
        {"var never set", sc::VarHolds{12345, {0, 0}}, true, "var 12345 is 0"},
        {"nan wants nan", sc::VarHolds{73, {NAN, 0}}, true, "var 73 is nan"},
        {"nan is no number", sc::VarHolds{331, {NAN, 0}}, false, "var 331 is 0.5"},
        {"a number is not nan", sc::VarHolds{73, {0, 1e300}}, false, "var 73 is nan"},
        {"named", sc::NamedHolds{"ADF1_FREQ", {344.5, 0}}, true, "ADF1_FREQ is 344.5"},
        {"named unknown", sc::NamedHolds{"VOR1_FREQ", {0, 0}}, false, "no gauge registered \"VOR1_FREQ\""},
        {"unregistered", sc::NamedUnregistered{"VOR1_FREQ"}, true, "VOR1_FREQ is registered, holding "},
        {"registered after all", sc::NamedUnregistered{"ADF1_FREQ"}, false, "ADF1_FREQ is registered, holding 344.5"},
        {"up handle shown", sc::ElementHidden{"gear", {false, 0x2000}, false}, true, "background > handle-up icon is shown"},
        {"down handle hidden", sc::ElementHidden{"gear", {true, 2}, true}, true, "background > handle-down icon is hidden"},
        {"up handle not hidden", sc::ElementHidden{"gear", {false, 0x2000}, true}, false, "background > handle-up icon is shown"},
        {"no value before an update", sc::ElementShows{"gear", {true, 1}, {0, 0}}, false,
         "background > handle-up icon has no value yet (no update has run, or the element takes none)"},
    };
    for (const Case& c : cases) {
        const sc::Verdict verdict = sc::Evaluate(c.condition, host);
        EXPECT_EQ(verdict.holds, c.holds) << c.name;
        EXPECT_EQ(verdict.found, c.found) << c.name;
    }
}

TEST_F(Conditions, AnElementValueIsWhatTheLastUpdateShowed) {
    host.RunFrame();
    const sc::Verdict verdict = sc::Evaluate(sc::ElementShows{"gear", {false, 0x2000}, {0.5, 0}}, host);
    EXPECT_TRUE(verdict.holds) << verdict.found;
    // The element keeps the 0.5 it took in the frame above; the variable's new value cannot reach
    // it until another frame runs.
    host.Variables().SetFloat(331, 1);
    EXPECT_TRUE(sc::Evaluate(sc::ElementShows{"gear", {false, 0x2000}, {0.5, 0}}, host).holds) << "no update ran since";
}

// A missing gauge or element throws instead of giving a false verdict, unlike an unregistered
// name, which simply does not hold.
TEST_F(Conditions, AGaugeOrElementThatIsNotThereIsAnError) {
    const struct {
        sc::Condition condition;
        // Numbers count from 0, so three elements are #0 to #2 and #3 is the first one out of
        // range.
        const char* message;
    } cases[] = {
        {sc::ElementHidden{"nose", {false, 0x2000}, true}, "no gauge is placed under the name \"nose\""},
        {sc::ElementHidden{"gear", {true, 3}, true}, "gauge \"gear\" has 3 elements, no #3"},
        {sc::ElementShows{"gear", {false, 0x2100}, {0, 0}}, "gauge \"gear\" has no element with bitmap 0x2100"},
    };
    for (const auto& c : cases) {
        try {
            sc::Evaluate(c.condition, host);
            // Reached only when Evaluate returned without throwing; the loop then goes on to the
            // next case.
            ADD_FAILURE() << c.message << ": evaluated";
        } catch (const host::HostError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

// `expect` reports a failure with the evaluator's words, and `wait until` gives up with the same words.
TEST(ConditionsInARun, ExpectAndWaitUntilSayTheSame) {
    host::ModuleFinder finder;
    std::ostringstream out, err;
    const auto expect = host::ParseScenario("set 331 0\nexpect var 331 1\n", "s.txt", ".");
    // A failed expect does not throw: the run returns and counts it in the outcome.
    const host::RunOutcome outcome = host::RunScenario(expect, {.finder = finder, .output_folder = "."}, out, err);
    EXPECT_EQ(outcome.failures, 1);
    EXPECT_EQ(err.str(), "s.txt:2: expectation failed: expect var 331 1\n    var 331 is 0\n");
    EXPECT_NE(out.str().find("  FAILED: expect var 331 1\n"), std::string::npos) << out.str();

    // Nothing in this scenario changes variable 331 after it is set to 0, so the wait must run
    // into its limit, kept at 0.1 s.
    const auto wait = host::ParseScenario("set 331 0\nwait up to 0.1 until var 331 1\n", "s.txt", ".");
    try {
        // Giving up on a wait throws, unlike a failed expect. The streams still hold the first
        // run's text, which was checked before this call.
        host::RunScenario(wait, {.finder = finder, .output_folder = "."}, out, err);
        ADD_FAILURE() << "the wait ended";
    } catch (const host::HostError& error) {
        EXPECT_STREQ(error.what(), "s.txt:2: waited 0.1 s and still not var 331 1 (var 331 is 0)");
    }
}

// A line that names a gauge not placed says so alike, whether it checks, waits for or drives it.
TEST(ConditionsInARun, AGaugeNotPlacedIsNamedAlikeByEveryLine) {
    host::ModuleFinder finder;
    // Each scenario is a single line, so every message must point to s.txt:1. The wait must report
    // the missing gauge too, not that its time ran out.
    for (const char* line : {"expect shown nose 0x2000", "wait up to 1 until hidden nose #1", "kill nose", "query nose", "click nose 1 2"}) {
        std::ostringstream out, err;
        try {
            host::RunScenario(host::ParseScenario(line, "s.txt", "."), {.finder = finder, .output_folder = "."}, out, err);
            ADD_FAILURE() << line << ": ran";
        } catch (const host::HostError& error) {
            EXPECT_STREQ(error.what(), "s.txt:1: no gauge is placed under the name \"nose\"") << line;
        }
    }
}

}  // namespace
