// What the sixteen drums show for decoded frequencies.
#include "frequency_setter_fixture.h"

namespace kivo_testing {
namespace {

struct DrumCase {
    const char* what;
    Tokens tokens;
    std::array<Digits, 3> shown;  // ADF1 (ADF2 is the same), VOR1, VOR2
};

void PrintTo(const DrumCase& c, std::ostream* out) { *out << c.what; }

class Drums : public FrequencySetter, public ::testing::WithParamInterface<DrumCase> {};

TEST_P(Drums, ShowTheDigitsOfEachFrequency) {
    const DrumCase& c = GetParam();
    Place(c.tokens);
    EXPECT_EQ(Group(0), c.shown[0]) << "ADF1";
    EXPECT_EQ(Group(1), c.shown[0]) << "ADF2";
    EXPECT_EQ(Group(2), c.shown[1]) << "VOR1";
    EXPECT_EQ(Group(3), c.shown[2]) << "VOR2";
}

INSTANTIATE_TEST_SUITE_P(
    FrequencySetter, Drums,
    ::testing::Values(
        DrumCase{"bottom of each range", {0x0200, 0, 0x0800, 0x0000}, {{{2, 0, 0, 0}, {10, 8, 0, 0}, {10, 0, 0, 0}}}},
        DrumCase{"top of each range", {0x0699, 0x0109, 0x1795, 0x1795}, {{{16, 9, 9, 9}, {11, 7, 9, 5}, {11, 7, 9, 5}}}},
        DrumCase{"344.5, 111.3 and 111.33", {0x0344, 0x0005, 0x1130, 0x1133}, {{{3, 4, 4, 5}, {11, 1, 3, 0}, {11, 1, 3, 3}}}},
        DrumCase{"the thousands on the hundreds drum", {0x0344, 0x0105, 0x0999, 0x0801}, {{{13, 4, 4, 5}, {10, 9, 9, 9}, {10, 8, 0, 1}}}},
        // Below and above the ranges the digits still follow the formulas;
        // the ADF hundreds drum then reads 0, below its strip.
        DrumCase{"out of range but representable", {0, 0, 0x2800, 0x99999}, {{{0, 0, 0, 0}, {12, 8, 0, 0}, {109, 9, 9, 9}}}},
        DrumCase{"VOR hundredths just within 32 bits", {0x21474836, 0, 0x2E9, 0}, {{{214748, 3, 6, 0}, {2000010, 0, 0, 0}, {10, 0, 0, 0}}}},
        // A drum whose truncation leaves 32 bits rests on its last entry, the
        // others of the receiver keep their digits; infinity rests them all.
        DrumCase{"2^31 hundredths and more", {0x21474837, 0, 0x3E9, 0}, {{{214748, 3, 7, 0}, {3000010, 0, 0, 9}, {10, 0, 0, 0}}}},
        DrumCase{"infinite frequencies", {0x1E999999, 0, 0x1E999999, 0x9E99}, {{{17, 9, 9, 9}, {17, 9, 9, 9}, {17, 9, 9, 9}}}}));

}  // namespace
}  // namespace kivo_testing
