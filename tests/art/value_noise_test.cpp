/*
 * Checks that the noise stays within -1 to 1 while using much of that range, changes smoothly from
 * pixel to pixel, and repeats exactly for an equal seed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/value_noise.h"

namespace art {
namespace {

TEST(ValueNoise, StaysInRangeAndUsesMuchOfIt) {
    const ValueNoise noise(200, 100, 10, 7);
    double least = 1;
    double most = -1;
    for (double y = 0; y < 100; y += 0.5) {
        for (double x = 0; x < 200; x += 0.5) {
            const double v = noise.at(x, y);
            ASSERT_GE(v, -1.0);
            ASSERT_LE(v, 1.0);
            least = std::min(least, v);
            most = std::max(most, v);
        }
    }
    EXPECT_LT(least, -0.6);
    EXPECT_GT(most, 0.6);
}

TEST(ValueNoise, ChangesLittleFromOnePixelToTheNextButMuchOverACell) {
    constexpr double cell = 12;
    const ValueNoise noise(120, 120, cell, 99);
    double steepest = 0;
    double widest = 0;
    for (double y = 0.5; y < 120; y += 1) {
        for (double x = 0.5; x + 1 < 120; x += 1) {
            steepest = std::max(steepest, std::abs(noise.at(x + 1, y) - noise.at(x, y)));
            // The outer loop condition leaves room for one pixel to the right, but not for a whole
            // cell.
            if (x + cell < 120) {
                widest = std::max(widest, std::abs(noise.at(x + cell, y) - noise.at(x, y)));
            }
        }
    }
    // Two lattice values at most 2 apart, eased over a cell: never steeper than 1.5 x 2 / cell.
    EXPECT_LE(steepest, 3.0 / cell);
    // One pixel may change the value by at most 3 / 12 = 0.25, so 0.8 over a cell is more than
    // three such steps.
    EXPECT_GT(widest, 0.8);
}

TEST(ValueNoise, TheSameSeedGivesTheSameNoiseAndAnotherSeedOther) {
    const ValueNoise a(50, 50, 8, 1);
    const ValueNoise b(50, 50, 8, 1);
    const ValueNoise c(50, 50, 8, 2);
    int differ = 0;
    // Steps of 3.7 give 14 points along a diagonal, of which at least 6 must differ between the
    // seeds.
    for (double p = 0.5; p < 50; p += 3.7) {
        EXPECT_EQ(a.at(p, 50 - p), b.at(p, 50 - p));
        differ += a.at(p, 50 - p) != c.at(p, 50 - p);
    }
    EXPECT_GT(differ, 5);
}

}  // namespace
}  // namespace art
