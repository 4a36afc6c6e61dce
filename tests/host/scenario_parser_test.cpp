// Scenario lines: what parses, and how a bad line is reported.
#include <gtest/gtest.h>

#include "host_error.h"
#include "scenario.h"

namespace {

using host::CommandKind;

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
    const auto& c = scenario.commands;
    // An ASSERT rather than an EXPECT, because the checks below index up to c[11] and would read
    // past the end of a shorter list.
    ASSERT_EQ(c.size(), 12u);
    EXPECT_EQ(c[0].kind, CommandKind::kPlace);
    // The word after place is split at the exclamation mark: the module goes to name and the gauge
    // to gauge, while the word after "as" goes to alias.
    EXPECT_EQ(c[0].name, "Gear");
    EXPECT_EQ(c[0].gauge, "Zul_Gear_Handle");
    EXPECT_EQ(c[0].alias, "gear");
    EXPECT_EQ(c[0].y, -5);
    // Line numbers start at 1 and count the comment line, so the first command reports 2.
    EXPECT_EQ(c[0].line, 2);
    EXPECT_EQ(c[1].kind, CommandKind::kSet);
    EXPECT_EQ(c[1].value, 0.5);
    EXPECT_EQ(c[2].kind, CommandKind::kSetBcd);
    EXPECT_EQ(c[2].token, 0x18u);
    // The figure is kept as the bits written, 0x1130, and not decoded to 1130 here.
    EXPECT_EQ(c[2].figure, 0x1130u);
    EXPECT_EQ(c[3].kind, CommandKind::kRegister);
    EXPECT_EQ(c[5].count, 3);
    EXPECT_EQ(c[6].token, 0x10022u);
    EXPECT_EQ(c[6].figure, 1u);
    EXPECT_EQ(c[7].tolerance, 0.01);
    // The word unregistered in place of a value selects a command kind of its own.
    EXPECT_EQ(c[8].kind, CommandKind::kExpectUnregistered);
    // An element written with # is a position in the gauge, so #2 gives by_index true and value 2;
    // a bare number such as 0x2000 leaves by_index false and is stored as written.
    EXPECT_TRUE(c[9].element.by_index);
    EXPECT_EQ(c[9].element.value, 2u);
    EXPECT_FALSE(c[10].element.by_index);
    EXPECT_EQ(c[10].element.value, 0x2000u);
    EXPECT_EQ(c[11].kind, CommandKind::kExpectValue);
    EXPECT_EQ(c[11].value, -1.0);
    EXPECT_EQ(c[11].tolerance, 0.5);
}

// Each text holds one bad line. The place case begins with an empty line to prove that blank lines
// count, hence s.txt:2. The figure 0x100000000 is one more than 32 bits can hold, so it must be
// refused rather than cut to 0.
TEST(ScenarioParser, NamesTheFileTheLineAndWhatIsWrong) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"jump 1 2", "s.txt:1: unknown command 'jump'"},
        {"\nplace Gear 1 2", "s.txt:2: expected: place MODULE[!GAUGE] at X Y [as NAME]"},
        {"click 1", "s.txt:1: expected: click X Y"},
        {"click one 2", "s.txt:1: x 'one' is not a whole number"},
        {"set 331 up", "s.txt:1: value 'up' is not a number"},
        {"set -3 1", "s.txt:1: token '-3' is not a whole number"},
        {"set 16 bcd 0x100000000", "s.txt:1: figure '0x100000000' is not a whole number from 0 to 0xFFFFFFFF"},
        {"expect", "s.txt:1: expect what?"},
        {"expect colour red", "s.txt:1: unknown expectation 'colour'"},
        {"expect var 331 1 about 2", "s.txt:1: expected: expect var TOKEN VALUE [within TOLERANCE]"},
        {"expect hidden gear", "s.txt:1: expected: expect hidden|shown GAUGE ELEMENT"},
        {"frame -1", "s.txt:1: frame count must not be negative"},
        {"expect value gear #1", "s.txt:1: expected: expect value GAUGE ELEMENT VALUE [within TOLERANCE]"},
    };
    for (const auto& c : cases) {
        try {
            host::ParseScenario(c.text, "s.txt", ".");
            // Reached only when the parser accepts the text; the failure is recorded and the loop
            // goes on to the next case.
            ADD_FAILURE() << c.text << ": accepted";
        } catch (const host::HostError& error) {
            // Looks for the message anywhere in the error, so further text around it would still
            // pass, but the file, line and wording must appear together as listed.
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << c.text << " -> " << error.what();
        }
    }
}

// The window argument is kept as text in name, since "none" is as valid as 98 or 2000, while the
// sound count goes into count as a number. The second half covers a missing argument, an extra
// one, an unlisted window, and counts that are negative or not numbers.
TEST(ScenarioParser, ReadsTheHostWindowAndSoundLines) {
    const auto scenario = host::ParseScenario("window 98\nwindow 2000\nwindow none\nexpect sounds 4\n", "s.txt", ".");
    const auto& c = scenario.commands;
    ASSERT_EQ(c.size(), 4u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(c[static_cast<std::size_t>(i)].kind, CommandKind::kWindow);
    EXPECT_EQ(c[0].name, "98");
    EXPECT_EQ(c[1].name, "2000");
    EXPECT_EQ(c[2].name, "none");
    EXPECT_EQ(c[3].kind, CommandKind::kExpectSounds);
    EXPECT_EQ(c[3].count, 4);

    const struct {
        const char* text;
        const char* message;
    } bad[] = {
        {"window", "s.txt:1: expected: window 98|2000|none"},
        {"window 95", "s.txt:1: window '95' is not 98, 2000 or none"},
        {"window 98 2000", "s.txt:1: expected: window 98|2000|none"},
        {"expect sounds", "s.txt:1: expected: expect sounds COUNT"},
        {"expect sounds -1", "s.txt:1: sound count must not be negative"},
        {"expect sounds many", "s.txt:1: sound count 'many' is not a whole number"},
    };
    for (const auto& b : bad) {
        try {
            host::ParseScenario(b.text, "s.txt", ".");
            ADD_FAILURE() << b.text << ": accepted";
        } catch (const host::HostError& error) {
            EXPECT_NE(std::string(error.what()).find(b.message), std::string::npos) << b.text << " -> " << error.what();
        }
    }
}

}  // namespace
