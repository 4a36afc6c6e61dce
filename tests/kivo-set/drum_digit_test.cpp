// The drums' digit formulas at frequencies far beyond the ranges, computed by
// the module's own routine: the formulas hold wherever their truncations fit
// in 32 bits, and only a drum whose truncation does not rests on its last entry.
#include <gtest/gtest.h>

#include <limits>

#include "drum_digits.h"

namespace kivo_testing {
namespace {

using gauge::kivo::DrumDigit;
using gauge::kivo::kDrums;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using Digits = std::array<double, 4>;

struct DigitCase {
    const char* what;
    std::size_t first_drum;  // index in the drum table: 0 ADF1, 8 VOR1
    double frequency;
    Digits shown;
};

void PrintTo(const DigitCase& c, std::ostream* out) { *out << c.what; }

class DrumDigits : public ::testing::TestWithParam<DigitCase> {};

TEST_P(DrumDigits, FollowTheFormulasWhereverTheirTruncationsFit) {
    const DigitCase& c = GetParam();
    Digits shown{};
    for (std::size_t i = 0; i < shown.size(); ++i) shown[i] = DrumDigit(kDrums[c.first_drum + i], c.frequency);
    EXPECT_EQ(shown, c.shown);
}

constexpr std::size_t kAdf1 = 0, kVor1 = 8;

INSTANTIATE_TEST_SUITE_P(
    FrequencySetter, DrumDigits,
    ::testing::Values(
        // Token 16 = 0x3E7: t(f * 10) = 3e8 still fits.
        DigitCase{"ADF 3e7 kHz", kAdf1, 3e7, {300000, 0, 0, 0}},
        DigitCase{"ADF 2.2e8 kHz: the tenths leave 32 bits", kAdf1, 2.2e8, {2200000, 0, 0, 9}},
        DigitCase{"ADF infinity", kAdf1, kInf, {17, 9, 9, 9}},
        DigitCase{"ADF NaN", kAdf1, kNaN, {17, 9, 9, 9}},
        DigitCase{"VOR 3e7 MHz: the hundredths leave 32 bits", kVor1, 3e7, {3000000, 0, 0, 9}},
        DigitCase{"VOR 2.2e8 MHz: the tenths and hundredths leave 32 bits", kVor1, 2.2e8, {22000000, 0, 9, 9}},
        DigitCase{"VOR infinity", kVor1, kInf, {17, 9, 9, 9}},
        DigitCase{"VOR NaN", kVor1, kNaN, {17, 9, 9, 9}}));

}  // namespace
}  // namespace kivo_testing
