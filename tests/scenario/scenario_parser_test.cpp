// Scenario lines: what parses into which command, and how a bad line is reported.
#include <gtest/gtest.h>

#include <cmath>

#include "parsed_lines.h"

namespace {

namespace sc = host::scenario;

using testing_support::BadLine;
using testing_support::ExpectRefused;
using testing_support::Line;

// Feeds scenario text to the parser and checks the typed commands that come out, or the message of
// the error a bad line throws. Line picks a command by its index and kind, and ConditionOf goes
// one step further, to the condition inside an `expect`. Both throw when the kind is not the one
// asked for, so a wrong parse fails the test before a field is read. Nothing is run here, so the
// gauge names need not exist.
template <class T>
const T& ConditionOf(const sc::Command& command) {
    return std::get<T>(std::get<sc::Expect>(command).condition);
}

TEST(ScenarioParser, ReadsEachCommandWithItsArguments) {
    const auto scenario = host::ParseScenario(
        "# a comment\n"
        "place Gear!Zul_Gear_Handle at 10 -5 as gear   # trailing comment\n"
        "set 331 0.5\n"
        "set 0x18 bcd 0x1130\n"
        "register ADF1_FREQ 344.5\n"
        "click 30 70\n"
        "\n"
        "frame 3\n"
        "expect event 0x10022 1\n"
        "expect var 331 0.5 within 0.01\n"
        "expect named ADF2_FREQ unregistered\n"
        "expect hidden gear #2\n"
        "expect shown gear 0x2000\n"
        "expect value gear #1 -1 within 0.5\n",
        "s.txt", ".");
    // Fourteen lines of text, less the comment and the blank one, which leave no command behind.
    ASSERT_EQ(scenario.lines.size(), 12u);
    const auto& place = Line<sc::Place>(scenario, 0);
    EXPECT_EQ(place.module, "Gear");
    EXPECT_EQ(place.gauge, "Zul_Gear_Handle");
    EXPECT_EQ(place.alias, "gear");
    EXPECT_EQ(place.x, 10);
    EXPECT_EQ(place.y, -5);
    EXPECT_EQ(scenario.lines[0].number, 2);
    // The kept text ends before the trailing comment and the spaces in front of it.
    EXPECT_EQ(scenario.lines[0].text, "place Gear!Zul_Gear_Handle at 10 -5 as gear");
    EXPECT_EQ(Line<sc::SetValue>(scenario, 1).value, 0.5);
    EXPECT_EQ(Line<sc::SetFigure>(scenario, 2).token, 0x18u);
    // With `bcd` the figure is kept as a whole number of up to 32 bits; without it, the line
    // becomes a SetValue holding a double.
    EXPECT_EQ(Line<sc::SetFigure>(scenario, 2).figure, 0x1130u);
    EXPECT_EQ(Line<sc::Register>(scenario, 3).value, 344.5);
    EXPECT_EQ(Line<sc::ClickPanel>(scenario, 4).y, 70);
    EXPECT_EQ(Line<sc::RunFrames>(scenario, 5).count, 3);
    // Events and sounds have commands of their own. The other expectations are conditions inside
    // Expect, of the kinds that `wait until` also takes.
    EXPECT_EQ(Line<sc::ExpectEvent>(scenario, 6).id, 0x10022u);
    EXPECT_EQ(Line<sc::ExpectEvent>(scenario, 6).value, 1u);
    EXPECT_EQ(ConditionOf<sc::VarHolds>(scenario.lines[7].command).expected.tolerance, 0.01);
    EXPECT_EQ(ConditionOf<sc::NamedUnregistered>(scenario.lines[8].command).name, "ADF2_FREQ");
    const auto& hidden = ConditionOf<sc::ElementHidden>(scenario.lines[9].command);
    // `hidden` and `shown` make the same condition and differ in this flag.
    EXPECT_TRUE(hidden.hidden);
    // `#2` picks the element by index and is not taken for a comment, though `# trailing comment`
    // is. A plain number, as in `shown gear 0x2000`, picks it by its id instead.
    EXPECT_TRUE(hidden.element.by_index);
    EXPECT_EQ(hidden.element.value, 2u);
    const auto& shown = ConditionOf<sc::ElementHidden>(scenario.lines[10].command);
    EXPECT_FALSE(shown.hidden);
    EXPECT_FALSE(shown.element.by_index);
    EXPECT_EQ(shown.element.value, 0x2000u);
    const auto& value = ConditionOf<sc::ElementShows>(scenario.lines[11].command);
    EXPECT_EQ(value.expected.value, -1.0);
    EXPECT_EQ(value.expected.tolerance, 0.5);
}

TEST(ScenarioParser, NumbersAreDecimalOrHexAndALeadingZeroIsNoOctal) {
    const auto scenario = host::ParseScenario("set 010 1\nset 0x10 bcd 0X1f\nclick -0 +7\nset 1 1e3\nset 2 -inf\nset 3 0x20\n", "s.txt", ".");
    // Read as octal, 010 would be 8.
    EXPECT_EQ(Line<sc::SetValue>(scenario, 0).token, 10u);
    EXPECT_EQ(Line<sc::SetFigure>(scenario, 1).token, 16u);
    EXPECT_EQ(Line<sc::SetFigure>(scenario, 1).figure, 0x1Fu);
    EXPECT_EQ(Line<sc::ClickPanel>(scenario, 2).x, 0);
    EXPECT_EQ(Line<sc::ClickPanel>(scenario, 2).y, 7);
    EXPECT_EQ(Line<sc::SetValue>(scenario, 3).value, 1000.0);
    // An infinity written out is accepted as a value, whereas 1e999, which would overflow to one,
    // is refused below.
    EXPECT_EQ(Line<sc::SetValue>(scenario, 4).value, -INFINITY);
    // A value may be a hexadecimal whole number, but not a hexadecimal fraction such as 0x1p3.
    EXPECT_EQ(Line<sc::SetValue>(scenario, 5).value, 32.0);
}

TEST(ScenarioParser, NamesTheFileTheLineAndWhatIsWrong) {
    const BadLine cases[] = {
        {"jump 1 2", "s.txt:1: unknown command 'jump'"},
        {"\nplace Gear 1 2", "s.txt:2: expected: place MODULE[!GAUGE] at X Y [as NAME]"},
        {"click 1", "s.txt:1: expected: click X Y"},
        {"click one 2", "s.txt:1: x 'one' is not a whole number"},
        {"set 331 up", "s.txt:1: value 'up' is not a number"},
        {"set -3 1", "s.txt:1: token '-3' is not a whole number"},
        {"set 16 bcd 0x100000000", "s.txt:1: figure '0x100000000' is not a whole number from 0 to 0xFFFFFFFF"},
        {"set 08x 1", "s.txt:1: token '08x' is not a whole number from 0 to 0xFFFFFFFF"},
        {"click 1 1000001", "s.txt:1: y '1000001' is not a whole number from -1000000 to 1000000"},
        {"set 1 1e999", "s.txt:1: value '1e999' is beyond the largest number a double holds"},
        {"set 1 0x1p3", "s.txt:1: value '0x1p3' is not a number"},
        {"expect", "s.txt:1: expect what?"},
        {"expect colour red", "s.txt:1: unknown expectation 'colour'"},
        {"expect var 331 1 about 2", "s.txt:1: expected: expect var TOKEN VALUE [within TOLERANCE]"},
        {"expect hidden gear", "s.txt:1: expected: expect hidden GAUGE ELEMENT"},
        {"frame -1", "s.txt:1: frame count '-1' is not a whole number from 0 to 1000000"},
        {"frame 99999999999", "s.txt:1: frame count '99999999999' is not a whole number from 0 to 1000000"},
        {"expect value gear #1", "s.txt:1: expected: expect value GAUGE ELEMENT VALUE [within TOLERANCE]"},
    };
    for (const BadLine& bad : cases) ExpectRefused(bad);
}

TEST(ScenarioParser, ReadsTheHostWindowAndSoundLines) {
    const auto scenario = host::ParseScenario("window 98\nwindow 2000\nwindow none\nexpect sounds 4\n", "s.txt", ".");
    ASSERT_EQ(scenario.lines.size(), 4u);
    EXPECT_EQ(Line<sc::OpenWindow>(scenario, 0).kind, host::HostWindowKind::kSimulator98);
    EXPECT_EQ(Line<sc::OpenWindow>(scenario, 1).kind, host::HostWindowKind::kSimulator2000);
    EXPECT_EQ(Line<sc::OpenWindow>(scenario, 2).kind, host::HostWindowKind::kNone);
    EXPECT_EQ(Line<sc::ExpectSounds>(scenario, 3).count, 4);

    // A kind that is not known gets a message quoting it, while a missing or extra word gets the
    // form of the line.
    const BadLine bad[] = {
        {"window", "s.txt:1: expected: window 98|2000|none"},
        {"window 95", "s.txt:1: window '95' is not 98, 2000 or none"},
        {"window 98 2000", "s.txt:1: expected: window 98|2000|none"},
        {"expect sounds", "s.txt:1: expected: expect sounds COUNT"},
        {"expect sounds -1", "s.txt:1: sound count '-1' is not a whole number from 0 to 1000000"},
        {"expect sounds many", "s.txt:1: sound count 'many' is not a whole number"},
    };
    for (const BadLine& b : bad) ExpectRefused(b);
}

}  // namespace
