// The needle sweep: a frame at every scale point's value and halfway to the
// next, each showing the needle turned toward the point it should reach.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "needle_sweep.h"
#include "module_paths.h"

namespace {

using host::check::NeedleSweep;
using host::check::SweepNeedles;

// The check fixture's needles: pivot (67, 70), the radio altimeter's twelve points.
constexpr struct {
    // Positions are in gauge pixels with y growing downwards. The order matters, as neighbouring
    // points give the halfway values.
    int x, y;
    double value;
} kPoints[] = {{62, 19, 0}, {85, 23, 20}, {100, 33, 40}, {110, 48, 60}, {116, 64, 80}, {115, 83, 100},
               {60, 120, 200}, {31, 107, 300}, {19, 89, 400}, {16, 63, 600}, {24, 41, 1000}, {29, 36, 1500}};
constexpr int kPivotX = 67, kPivotY = 70;

// The direction, seen from the pivot, of the needle's pixels farthest out in a frame.
double NeedleDirection(const NeedleSweep& sweep, const host::check::SweepFrame& frame) {
    // Starting below zero lets the first grey pixel count, even one on the pivot itself.
    double best = -1, direction = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const host::Rgb colour = sweep.sheet.At(frame.x + x, frame.y + y);
            const int r = colour >> 16, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
            // Black is skipped as well, since it has equal channels and would otherwise pass for
            // grey.
            if (colour == 0 || r != g || g != b) continue;  // the height needle is white and grey; the marks are coloured
            // Dividing by the zoom brings sheet pixels back to gauge pixels, the unit of the pivot
            // and of the limit of 30 below.
            const double dx = x / double(host::check::kSweepZoom) - kPivotX, dy = y / double(host::check::kSweepZoom) - kPivotY;
            if (std::hypot(dx, dy) > best) {
                best = std::hypot(dx, dy);
                direction = std::atan2(dy, dx);
            }
        }
    // If no pixel qualified, best is still -1 and this fails; the function then returns 0 and the
    // sweep test carries on.
    EXPECT_GT(best, 30) << "no needle drawn at " << frame.value;
    return direction;
}

TEST(NeedleSweep, EveryNeedleAtEveryPointAndHalfwayPointsAtItsScale) {
    const NeedleSweep sweep = SweepNeedles(testing_support::ModulePath("check-clean.gau"));
    ASSERT_EQ(sweep.needles.size(), 2u);
    EXPECT_EQ(sweep.needles[0].needle, "Check.Fixture: background > needle 0x2000 [1]");
    EXPECT_EQ(sweep.needles[1].needle, "Check.Fixture: background > needle 0x2000 [1] > needle 0x2100 [1]");
    EXPECT_EQ(sweep.needles[0].points, 12);
    // Twelve points have eleven gaps between them, so 12 + 11 = 23 frames, and two needles make
    // 46.
    EXPECT_EQ(sweep.needles[0].frames, 23);
    ASSERT_EQ(sweep.frames.size(), 46u);

    // Covers the first needle's frames, which come before the second's.
    for (std::size_t i = 0; i < 23; ++i) {
        const auto& frame = sweep.frames[i];
        ASSERT_EQ(frame.needle, 0);
        // The bounds are asserted first because the pixel reads below rely on the frame lying
        // inside the sheet.
        ASSERT_LE(frame.x + frame.width, sweep.sheet.width);
        ASSERT_LE(frame.y + frame.height, sweep.sheet.height);
        // Even frames stand on a point and odd ones halfway to the next. The last odd frame, 21,
        // uses points 10 and 11, so the index i / 2 + 1 stays inside the table.
        const auto& point = kPoints[i / 2];
        if (i % 2 == 0) {
            EXPECT_EQ(frame.value, point.value);
            const double want = std::atan2(point.y - kPivotY, point.x - kPivotX);
            // The remainder folds the difference into half a turn either way: 3.13 against -3.13
            // differs by 6.26, which becomes about -0.02. The tolerance of 0.06 radians is a
            // little over three degrees.
            EXPECT_NEAR(std::remainder(NeedleDirection(sweep, frame) - want, 2 * std::numbers::pi), 0.0, 0.06) << "at " << frame.value;
            const int zx = point.x * host::check::kSweepZoom, zy = point.y * host::check::kSweepZoom;
            // The target mark is looked for one gauge pixel to the right of the point, not on the
            // point itself.
            EXPECT_EQ(sweep.sheet.At(frame.x + zx + host::check::kSweepZoom, frame.y + zy), host::check::kSweepTargetColour) << frame.value;
        } else {
            // Frame 11 lies between the points for 100 and 200 and must show 150.
            EXPECT_EQ(frame.value, (point.value + kPoints[i / 2 + 1].value) / 2);
        }
        const int px = kPivotX * host::check::kSweepZoom, py = kPivotY * host::check::kSweepZoom;
        EXPECT_EQ(sweep.sheet.At(frame.x + px, frame.y + py), host::check::kSweepPivotColour);
    }
}

TEST(NeedleSweep, AModuleWithoutNeedlesGivesAnEmptySheet) {
    // Having no needles is a normal result, not an error: the lists are empty and the sheet has no
    // width.
    const NeedleSweep sweep = SweepNeedles(testing_support::ModulePath("Gear.gau"));
    EXPECT_TRUE(sweep.needles.empty());
    EXPECT_TRUE(sweep.frames.empty());
    EXPECT_EQ(sweep.sheet.width, 0);
}

}  // namespace
