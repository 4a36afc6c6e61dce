// Setting the frequencies by real clicks on the gauge's mouse areas.
#include <limits>

#include "frequency_setter_fixture.h"

namespace kivo_testing {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Selects which half over a drum is clicked: kUpper raises the frequency, kLower lowers it.
enum Area { kUpper, kLower };

// One run of clicks on one drum from a decoded starting frequency. The drum must be one that takes
// clicks, so never 12 or 16, or the body's ASSERT on `called` stops the case.
struct StepCase {
    const char* what;
    Tokens tokens;
    int drum;
    Area area;
    // All of these clicks land before the single frame that follows, so they add up on the gauge's
    // own frequency.
    int clicks;
    double result;  // exactly: the double nearest to the decimal written here
    Digits shown;   // the receiver's four drums afterwards
};

void PrintTo(const StepCase& c, std::ostream* out) { *out << c.what; }

class Steps : public FrequencySetter, public ::testing::WithParamInterface<StepCase> {};

TEST_P(Steps, ClicksStepTheFrequencyWithinItsLimits) {
    const StepCase& c = GetParam();
    Place(c.tokens);
    // Four drums make a receiver, so drum 11 gives 10 / 4 = 2, the index of VOR1 both in kNames
    // and for Group().
    const int receiver = (c.drum - 1) / 4;
    for (int i = 0; i < c.clicks; ++i) {
        const auto clicked = Click(c.area == kUpper ? Upper(c.drum) : Lower(c.drum));
        ASSERT_TRUE(clicked.called);
        EXPECT_EQ(clicked.result, 0);
    }
    // The click itself only changes the stored frequency; the named variable and the drums are
    // read after this frame because the update is what refreshes them.
    panel.RunFrame();
    // Compared exactly and not within a tolerance, so a sum left unrounded fails. Infinity equals
    // itself here, which the infinite cases rely on.
    EXPECT_EQ(Named(kNames[receiver]), c.result);
    EXPECT_EQ(Group(receiver), c.shown);
}

// The low three digits of `main` are the hundreds, tens and ones; `extension` adds the thousands
// in its second byte and the tenths in its lowest digit. Adf(0x699, 0x109) is therefore 1699.9,
// decoded for ADF1 and ADF2 alike.
constexpr Tokens Adf(std::uint32_t main, std::uint32_t extension) { return {main, extension, 0, 0}; }
// The four digits follow an implied leading 1, as in 0x1795 for 117.95, so a token of 0 decodes to
// 100.00 rather than 0. The ADF pair is parked at 344.0 and plays no part in these cases.
constexpr Tokens Vor(std::uint32_t vor1, std::uint32_t vor2) { return {0x0344, 0, vor1, vor2}; }

// The first drum carries two decimal places, so 1000.0 shows as 10, 0, 0, 0 and 109.95 as 10, 9,
// 9, 5. Each bound acts in one direction only: a raise is checked against the top and a lowering
// against the bottom. That is why 0 + 100 may rest at 100.0, below the ADF bottom of 200.0, while
// 0 - 1 is lifted to it. For huge or infinite values each drum rests on its last entry: 17, 9, 9,
// 9.
INSTANTIATE_TEST_SUITE_P(
    FrequencySetter, Steps,
    ::testing::Values(
        StepCase{"carry 209.9 + 0.1", Adf(0x209, 0x9), 4, kUpper, 1, 210.0, {2, 1, 0, 0}},
        StepCase{"carry 299.9 + 0.1 into the hundreds", Adf(0x299, 0x9), 4, kUpper, 1, 300.0, {3, 0, 0, 0}},
        StepCase{"carry 990 + 10 into the thousands", Adf(0x990, 0), 2, kUpper, 1, 1000.0, {10, 0, 0, 0}},
        StepCase{"borrow VOR1 110.00 - 0.05", Vor(0x1000, 0), 11, kLower, 1, 109.95, {10, 9, 9, 5}},
        StepCase{"borrow ADF2 1000.0 - 0.1", Adf(0, 0x100), 8, kLower, 1, 999.9, {9, 9, 9, 9}},
        StepCase{"three tenths from 200.0", Adf(0x200, 0), 4, kUpper, 3, 200.3, {2, 0, 0, 3}},
        StepCase{"+100 to exactly 1700.0 stops at the top", Adf(0x600, 0x100), 1, kUpper, 1, 1699.9, {16, 9, 9, 9}},
        StepCase{"+100 beyond 1700.0 stops at the top", Adf(0x650, 0x100), 5, kUpper, 1, 1699.9, {16, 9, 9, 9}},
        StepCase{"1699.9 + 0.1 stays", Adf(0x699, 0x109), 4, kUpper, 1, 1699.9, {16, 9, 9, 9}},
        StepCase{"eight tenths from 1699.0", Adf(0x699, 0x100), 4, kUpper, 8, 1699.8, {16, 9, 9, 8}},
        StepCase{"nine tenths from 1699.0 reach the top", Adf(0x699, 0x100), 4, kUpper, 9, 1699.9, {16, 9, 9, 9}},
        StepCase{"the tenth tenth gives 1700.0, so the top", Adf(0x699, 0x100), 4, kUpper, 10, 1699.9, {16, 9, 9, 9}},
        StepCase{"VOR1 117.5 + 1 stops at 117.95", Vor(0x1750, 0), 10, kUpper, 1, 117.95, {11, 7, 9, 5}},
        StepCase{"VOR2 117.95 + 0.05 stays", Vor(0, 0x1795), 15, kUpper, 1, 117.95, {11, 7, 9, 5}},
        StepCase{"ADF2 250.3 - 100 stops at 200.0", Adf(0x250, 0x3), 5, kLower, 1, 200.0, {2, 0, 0, 0}},
        StepCase{"ADF1 200.0 - 0.1 stays", Adf(0x200, 0), 4, kLower, 1, 200.0, {2, 0, 0, 0}},
        StepCase{"VOR2 108.03 - 0.05 stops at 108.0", Vor(0, 0x0803), 15, kLower, 1, 108.0, {10, 8, 0, 0}},
        StepCase{"VOR2 108.0 - 10 stays", Vor(0, 0x0800), 13, kLower, 1, 108.0, {10, 8, 0, 0}},
        StepCase{"an odd hundredth stays: 111.33 + 0.05", Vor(0x1133, 0), 11, kUpper, 1, 111.38, {11, 1, 3, 8}},
        StepCase{"an odd hundredth stays: 111.33 - 0.05 three times", Vor(0, 0x1133), 15, kLower, 3, 111.18, {11, 1, 1, 8}},
        StepCase{"below the range a raise ignores the lower bound", Adf(0, 0), 1, kUpper, 1, 100.0, {1, 0, 0, 0}},
        StepCase{"below the range a tenth up", Adf(0, 0), 4, kUpper, 1, 0.1, {0, 0, 0, 1}},
        StepCase{"below the range a lowering lifts to the bound", Adf(0, 0), 3, kLower, 1, 200.0, {2, 0, 0, 0}},
        StepCase{"above the range a lowering ignores the upper bound", Vor(0, 0x2800), 14, kLower, 1, 127.0, {12, 7, 0, 0}},
        StepCase{"above the range a raise drops to the top", Vor(0, 0x2800), 15, kUpper, 1, 117.95, {11, 7, 9, 5}},
        StepCase{"an infinite frequency raised drops to the top", Vor(0x1E999999, 0), 10, kUpper, 1, 117.95, {11, 7, 9, 5}},
        StepCase{"an infinite frequency lowered stays infinite", Vor(0x1E999999, 0), 10, kLower, 1, kInf, {17, 9, 9, 9}},
        StepCase{"an infinite ADF lowered by a tenth stays infinite", Adf(0x1E999999, 0), 8, kLower, 1, kInf, {17, 9, 9, 9}},
        StepCase{"1e308 lowered stays 1e308, not infinity", Adf(0x1E308, 0), 1, kLower, 1, 1e308, {17, 9, 9, 9}}));

// Each of the 28 areas steps one frequency, and only that one. Upper areas
// start from ADF 1000.0 and VOR 100.00, lower areas from ADF 1000.0 and VOR
// 128.00, so that no step meets its bound.
struct AreaCase {
    int drum;
    Area area;
    // Holds all four published frequencies, not just the stepped one, so a click that also moves
    // another receiver fails the case.
    Frequencies result;
};

void PrintTo(const AreaCase& c, std::ostream* out) { *out << "drum " << c.drum << (c.area == kUpper ? " upper" : " lower"); }

class EachArea : public FrequencySetter, public ::testing::WithParamInterface<AreaCase> {};

TEST_P(EachArea, StepsItsOwnFrequency) {
    const AreaCase& c = GetParam();
    // Both VOR starts lie outside the range on purpose: 108.00 to 117.95 is only 9.95 wide, so
    // from inside it the step of 10 would meet a bound in either direction. 100 + 10 = 110 stays
    // under the top and 128 - 10 = 118 stays over the bottom.
    Place(c.area == kUpper ? Tokens{0, 0x100, 0, 0} : Tokens{0, 0x100, 0x2800, 0x2800});
    const auto clicked = Click(c.area == kUpper ? Upper(c.drum) : Lower(c.drum));
    ASSERT_TRUE(clicked.called);
    // The cursor number tells the two kinds of area apart, 1 for raising and 2 for lowering;
    // ExpectedCursor() uses the same numbers.
    EXPECT_EQ(clicked.area->rect->cursor, c.area == kUpper ? 1 : 2);
    panel.RunFrame();
    EXPECT_EQ(Published(), c.result);
}

// The values the untouched receivers must keep: kA for ADF, kV for VOR in the upper cases and kW
// for VOR in the lower ones.
constexpr double kA = 1000.0, kV = 100.0, kW = 128.0;

// Fourteen drums with two areas each make the 28 cases; drums 12 and 16 are absent because they
// take no clicks.
INSTANTIATE_TEST_SUITE_P(
    FrequencySetter, EachArea,
    ::testing::Values(AreaCase{1, kUpper, {1100.0, kA, kV, kV}}, AreaCase{2, kUpper, {1010.0, kA, kV, kV}},
                      AreaCase{3, kUpper, {1001.0, kA, kV, kV}}, AreaCase{4, kUpper, {1000.1, kA, kV, kV}},
                      AreaCase{1, kLower, {900.0, kA, kW, kW}}, AreaCase{2, kLower, {990.0, kA, kW, kW}},
                      AreaCase{3, kLower, {999.0, kA, kW, kW}}, AreaCase{4, kLower, {999.9, kA, kW, kW}},
                      AreaCase{5, kUpper, {kA, 1100.0, kV, kV}}, AreaCase{6, kUpper, {kA, 1010.0, kV, kV}},
                      AreaCase{7, kUpper, {kA, 1001.0, kV, kV}}, AreaCase{8, kUpper, {kA, 1000.1, kV, kV}},
                      AreaCase{5, kLower, {kA, 900.0, kW, kW}}, AreaCase{6, kLower, {kA, 990.0, kW, kW}},
                      AreaCase{7, kLower, {kA, 999.0, kW, kW}}, AreaCase{8, kLower, {kA, 999.9, kW, kW}},
                      AreaCase{9, kUpper, {kA, kA, 110.0, kV}}, AreaCase{10, kUpper, {kA, kA, 101.0, kV}},
                      AreaCase{11, kUpper, {kA, kA, 100.05, kV}}, AreaCase{9, kLower, {kA, kA, 118.0, kW}},
                      AreaCase{10, kLower, {kA, kA, 127.0, kW}}, AreaCase{11, kLower, {kA, kA, 127.95, kW}},
                      AreaCase{13, kUpper, {kA, kA, kV, 110.0}}, AreaCase{14, kUpper, {kA, kA, kV, 101.0}},
                      AreaCase{15, kUpper, {kA, kA, kV, 100.05}}, AreaCase{13, kLower, {kA, kA, kW, 118.0}},
                      AreaCase{14, kLower, {kA, kA, kW, 127.0}}, AreaCase{15, kLower, {kA, kA, kW, 127.95}}));

// Which area, by cursor, the geometry puts under a pixel: the row above a
// window and its top five rows raise, its bottom six rows lower, and both
// leave out the window's last column; the two rows between belong to no area.
int ExpectedCursor(int x, int y) {
    for (int drum = 1; drum <= 16; ++drum) {
        if (!Settable(drum)) continue;
        const Point w = kWindows[drum];
        // For drum 1, 15 wide at x = 8, columns 8 to 21 count and column 22 is already outside.
        if (x < w.x || x >= w.x + WindowWidth(drum) - 1) continue;
        // With the window at y = 16, rows 15 to 20 raise and rows 23 to 28 lower, which leaves 21
        // and 22 dead.
        if (y >= w.y - 1 && y <= w.y + 4) return 1;
        if (y >= w.y + 7 && y <= w.y + 12) return 2;
    }
    return 0;
}

TEST_F(FrequencySetter, AreasLieOverTheDrumsAndEveryOtherPixelIsDead) {
    // These starts, 500.5, 111.3 and 111.33, sit away from their bounds, so any single stray step
    // would show in the final comparison instead of being swallowed by a limit.
    Place({0x0500, 0x0005, 0x1130, 0x1133});
    const Frequencies before = Published();
    int mismatches = 0, dead_clicks = 0;
    for (int y = 0; y < 70; ++y) {
        for (int x = 0; x < 180; ++x) {
            const int want = ExpectedCursor(x, y);
            // Target() only looks up what lies under the pixel, so the live areas can be examined
            // without stepping anything.
            const auto target = panel.Target(x, y);
            const int got = target.area ? target.area->rect->cursor : 0;
            // The counter rises for every mismatch but only the first five are printed, so a
            // shifted area does not flood the log and the total is still checked below.
            if (got != want && ++mismatches <= 5) ADD_FAILURE() << "pixel " << x << ", " << y << ": cursor " << got << ", wanted " << want;
            // Live pixels must not be clicked: they would step a frequency and spoil the
            // comparison with `before`.
            if (want != 0) continue;
            // A real click on every dead pixel, the rows between the areas among them.
            EXPECT_FALSE(panel.Click(x, y).called) << x << ", " << y;
            ++dead_clicks;
        }
    }
    EXPECT_EQ(mismatches, 0);
    // A floor on the number of clicks, so that the test cannot pass by having skipped nearly every
    // pixel.
    EXPECT_GT(dead_clicks, 2 * 12 * 12);
    panel.RunFrame();
    EXPECT_EQ(Published(), before);
    EXPECT_EQ(Group(2), (Digits{11, 1, 3, 0}));
}

// Walking a whole range by the smallest step, up and then down, shows every
// value's own decimal digits on the way: the steps keep each frequency at the
// double nearest to its hundredths. VOR walks start from each hundredth 0 to 4.
TEST_F(FrequencySetter, WalkingTheRangesShowsEveryValuesDigits) {
    Place({0x0200, 0, 0x0800, 0x0800});
    // Builds the expected digits from an integer count of hundredths, free of accumulated
    // rounding. ADF 30970 becomes 3097 tenths and so 3, 0, 9, 7; VOR 10995 gives 10, 9, 9, 5.
    // Dividing the integer by 100.0 yields the nearest double, which the published value must
    // equal exactly.
    const auto check = [&](int receiver, int hundredths, bool adf) {
        const int n = adf ? hundredths / 10 : hundredths;  // ADF: tenths of kHz
        const Digits want = {static_cast<double>(n / 1000), static_cast<double>(n / 100 % 10), static_cast<double>(n / 10 % 10),
                             static_cast<double>(n % 10)};
        if (Group(receiver) == want && Named(kNames[receiver]) == hundredths / 100.0) return true;
        ADD_FAILURE() << kNames[receiver] << " at " << hundredths / 100.0 << " reads " << Named(kNames[receiver]);
        return false;
    };
    // The loop variable is the value before the click, so the last raise goes from 1699.8 to
    // 1699.9 and no click is spent against the bound. The walk stops at the first failure, as
    // later values build on the wrong one.
    for (int hundredths = 20000; hundredths < 169990; hundredths += 10) {
        Click(Upper(8));
        panel.RunFrame();
        if (!check(1, hundredths + 10, true)) return;
    }
    for (int hundredths = 169990; hundredths > 20000; hundredths -= 10) {
        Click(Lower(8));
        panel.RunFrame();
        if (!check(1, hundredths - 10, true)) return;
    }
    for (std::uint32_t start = 0; start < 5; ++start) {
        // The token has to be set before the gauge is placed again, since it is decoded at install
        // and not at each update. Adding 0 to 4 changes only the last digit, so the figure stays
        // valid BCD.
        panel.Variables().SetRaw32(27, 0x0800 + start);
        panel.Place(*module, "KIVO_SET", {0, 0}, "from 108.0" + std::to_string(start));
        int hundredths = 10800 + static_cast<int>(start);
        // Tests the next value before clicking, so no step is cut off by a limit. From 108.03 the
        // climb ends at 117.93, because 117.98 would be clamped to 117.95 and lose the odd
        // hundredth.
        for (; hundredths + 5 <= 11795; hundredths += 5) {
            Click(Upper(15));
            panel.RunFrame();
            if (!check(3, hundredths + 5, false)) return;
        }
        // Walks back from wherever the climb ended: 117.93 returns to 108.03, and a further step
        // would be lifted to 108.00.
        for (; hundredths - 5 >= 10800; hundredths -= 5) {
            Click(Lower(15));
            panel.RunFrame();
            if (!check(3, hundredths - 5, false)) return;
        }
    }
}

}  // namespace
}  // namespace kivo_testing
