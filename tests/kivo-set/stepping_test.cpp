// One step's arithmetic, by the module's own routine, on frequencies that no
// rounding to hundredths can improve: huge, infinite, NaN, and at 2^53
// hundredths, where doubles come to lie further apart than a hundredth.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "frequency_stepping.h"

namespace kivo_testing {
namespace {

using gauge::kivo::Direction;
using gauge::kivo::kAdf;
using gauge::kivo::kVor;
using gauge::kivo::Limits;
using gauge::kivo::Stepped;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kAt2To53Hundredths = 90071992547409.92;  // the double 2^53 / 100

struct SteppingCase {
    const char* what;
    const Limits* limits;
    double frequency;
    double step;
    Direction direction;
    double result;  // exactly: the double nearest to the decimal written here
};

void PrintTo(const SteppingCase& c, std::ostream* out) { *out << c.what; }

class Stepping : public ::testing::TestWithParam<SteppingCase> {};

TEST_P(Stepping, KeepsAFrequencyItCannotRound) {
    const SteppingCase& c = GetParam();
    const double result = Stepped(c.frequency, c.step, c.direction, *c.limits);
    if (std::isnan(c.result)) {
        EXPECT_TRUE(std::isnan(result)) << result;
    } else {
        EXPECT_EQ(result, c.result);
    }
}

constexpr auto kUp = Direction::kRaise;
constexpr auto kDown = Direction::kLower;

INSTANTIATE_TEST_SUITE_P(
    FrequencySetter, Stepping,
    ::testing::Values(
        // Times 100 it would overflow to infinity.
        SteppingCase{"1e308 - 100", &kAdf, 1e308, 100.0, kDown, 1e308},
        SteppingCase{"1e308 + 100 drops to the top", &kAdf, 1e308, 100.0, kUp, 1699.9},
        // Rounded, it would come back as 4.9999999999999993e20.
        SteppingCase{"5e20 - 0.1", &kAdf, 5e20, 0.1, kDown, 5e20},
        SteppingCase{"infinity + 1 drops to the top", &kVor, kInf, 1.0, kUp, 117.95},
        SteppingCase{"infinity - 0.05 stays infinite", &kVor, kInf, 0.05, kDown, kInf},
        SteppingCase{"NaN + 0.05 stays NaN", &kVor, kNaN, 0.05, kUp, kNaN},
        SteppingCase{"NaN - 0.1 stays NaN", &kAdf, kNaN, 0.1, kDown, kNaN},
        SteppingCase{"2^53 / 100 + 0.1 drops to the top", &kAdf, kAt2To53Hundredths, 0.1, kUp, 1699.9},
        // Below 2^53 hundredths a step still rounds: 200.2 + 0.1 is 200.29999999999998.
        SteppingCase{"200.2 + 0.1 rounds to 200.3", &kAdf, 200.2, 0.1, kUp, 200.3},
        SteppingCase{"2^53 / 100 - 0.1 is below and rounds", &kAdf, kAt2To53Hundredths, 0.1, kDown, 90071992547409.83},
        // 90071992547410.03125 is above: kept, where rounding gave 90071992547410.046875.
        SteppingCase{"2^53 / 100 + 0.2 - 0.1 is kept", &kAdf, 90071992547410.12, 0.1, kDown, 90071992547410.03}));

}  // namespace
}  // namespace kivo_testing
