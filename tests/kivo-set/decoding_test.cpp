// Decoding the simulator's BCD tokens at install, seen through the named
// variables the gauge publishes.
#include <cstring>
#include <limits>

#include "frequency_setter_fixture.h"

namespace kivo_testing {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// The four tokens stand in the order ADF, ADF extension, VOR1, VOR2, which the panel holds as
// variables 16, 18, 24 and 27.
struct DecodeCase {
    const char* what;
    Tokens tokens;
    double adf;  // both ADF receivers start from the same two tokens
    double vor1;
    double vor2;
};

// GoogleTest finds this overload by the parameter's type and prints the case's description when a
// test fails, instead of the struct's raw bytes.
void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.what; }

// FrequencySetter is already a test fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class Decoding : public FrequencySetter, public ::testing::WithParamInterface<DecodeCase> {};

TEST_P(Decoding, PublishesTheDecodedFrequencies) {
    const DecodeCase& c = GetParam();
    Place(c.tokens);
    const Frequencies published = Published();
    EXPECT_DOUBLE_EQ(published[0], c.adf);
    EXPECT_DOUBLE_EQ(published[1], c.adf);
    EXPECT_DOUBLE_EQ(published[2], c.vor1);
    EXPECT_DOUBLE_EQ(published[3], c.vor2);
}

// The hex digits are read as the text of a number, then scaled. VOR adds 100 to a hundredth of it:
// 0x1130 gives 100 + 11.30 = 111.3, and 0x12D3 reads as 12000, giving 220. An ADF extension below
// 100 adds tenths, so 99 turns 344 into 353.9; from 100 up it adds 1000 and the rest as tenths, so
// 105 gives 1344.5.
INSTANTIATE_TEST_SUITE_P(
    FrequencySetter, Decoding,
    ::testing::Values(
        DecodeCase{"all tokens zero", {0, 0, 0, 0}, 0.0, 100.0, 100.0},
        DecodeCase{"ADF 344 without extension", {0x0344, 0, 0x1130, 0x1795}, 344.0, 111.3, 117.95},
        DecodeCase{"ADF extension 5 adds tenths", {0x0344, 0x0005, 0x1080, 0x0800}, 344.5, 110.8, 108.0},
        DecodeCase{"ADF extension 105 adds the thousand", {0x0344, 0x0105, 0, 0}, 1344.5, 100.0, 100.0},
        DecodeCase{"ADF extension 99 is still tenths", {0x0344, 0x0099, 0, 0}, 353.9, 100.0, 100.0},
        DecodeCase{"ADF extension 100 is the thousand alone", {0x0344, 0x0100, 0, 0}, 1344.0, 100.0, 100.0},
        DecodeCase{"ADF extension 1e2 reads as 100", {0x0344, 0x01E2, 0, 0}, 1344.0, 100.0, 100.0},
        DecodeCase{"a letter a ends the number", {0, 0, 0x11A5, 0x0A11}, 0.0, 100.11, 100.0},
        DecodeCase{"d and e scale by a power of ten", {0, 0, 0x12D3, 0x12E3}, 0.0, 220.0, 220.0},
        DecodeCase{"d or e without a digit after it ends the number", {0, 0, 0x012D, 0x12DA}, 0.0, 100.12, 100.12},
        DecodeCase{"a second letter ends the exponent", {0, 0, 0x1DD3, 0x2E1F}, 0.0, 100.01, 100.2},
        DecodeCase{"no leading digit reads 0", {0x00E5, 0x0FFF, 0xFFFFFFFF, 0xA123}, 0.0, 100.0, 100.0},
        DecodeCase{"eight digits", {0x99999999, 0, 0x99999999, 0x10000000}, 99999999.0, 1000099.99, 100100.0},
        DecodeCase{"the largest exponent a double holds", {0, 0, 0x1E308, 0x9E307}, 0.0, 1e306, 9e305},
        DecodeCase{"too large for a double reads +infinity", {0x1E999999, 0x0005, 0x2E308, 0x9D999999}, kInf, kInf, kInf},
        DecodeCase{"an infinite extension", {0x0344, 0x1E400, 0, 0}, kInf, 100.0, 100.0}));

// Only the first four bytes of the value count; the upper four may hold anything.
TEST_F(FrequencySetter, ReadsOnlyTheFirstFourBytesOfTheValue) {
    double vor1_value;
    const std::uint64_t bits = 0x3FF0000000001130;  // 1.0000000000000013, its low word the figure 0x1130
    // Copies the bit pattern unchanged; an assignment would convert the integer to a double of
    // about the same size and lose the low word under test.
    std::memcpy(&vor1_value, &bits, sizeof bits);
    panel.Variables().SetFloat(24, vor1_value);
    // The names start at -1, a value the decoding cannot give here, so the 111.3 read below must
    // have been published by the gauge.
    for (const auto& name : kNames) panel.Variables().Register(name, -1.0);
    module = &panel.Load(testing_support::ModulePath("kivo-set.gau"));
    gauge = &panel.Place(*module, "KIVO_SET", {0, 0});
    panel.RunFrame();
    EXPECT_DOUBLE_EQ(Named("VOR1_FREQ"), 111.3);
}

// The gauge reads the simulator once, at install.
TEST_F(FrequencySetter, LaterTokenChangesDoNotReachTheGauge) {
    Place({0x0344, 0x0005, 0x1130, 0x1795});
    panel.Variables().SetRaw32(16, 0x0500);
    panel.Variables().SetRaw32(24, 0x0800);
    // Several frames, so that a gauge reading the tokens again on a later frame would be caught as
    // well.
    for (int i = 0; i < 3; ++i) panel.RunFrame();
    EXPECT_EQ(Published(), (Frequencies{344.5, 344.5, 111.3, 117.95}));
    // The VOR1 drums split 111.30 into 11, 1, 3 and 0.
    EXPECT_EQ(Group(2), (Digits{11, 1, 3, 0}));
}

// The frequencies are module-wide: a new install reads the tokens again for every placement.
TEST_F(FrequencySetter, ANewInstallReadsTheTokensAgainForEveryPlacement) {
    Place({0x0344, 0x0005, 0x1130, 0x1795});
    panel.Variables().SetRaw32(24, 0x0800);
    // The second placement sits 100 rows lower, which is why the click below adds 100 to y to hit
    // its copy of the same drum.
    host::GaugePlacement& second = panel.Place(*module, "KIVO_SET", {0, 100});
    panel.RunFrame();
    EXPECT_DOUBLE_EQ(Named("VOR1_FREQ"), 108.0);
    EXPECT_EQ(Group(2), (Digits{10, 8, 0, 0}));
    // Element 9 is VOR1's leading drum and element 10 the one after it: 108.00 shows 10 and 8, and
    // the click then steps the 8 to 9.
    EXPECT_EQ(second.elements.at(9).value, 10.0);
    // A click on one placement shows on both.
    panel.Click(Upper(10).x, Upper(10).y + 100);
    panel.RunFrame();
    EXPECT_EQ(Drum(10), 9.0);
    EXPECT_EQ(second.elements.at(10).value, 9.0);
}

}  // namespace
}  // namespace kivo_testing
