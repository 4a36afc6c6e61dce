// Needles: the direction a value gives through the scale table, and the
// turned picture drawn there without holes or reads outside the picture.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "drawn_tree.h"
#include "element_tree.h"
#include "host_error.h"
#include "needle_drawing.h"

namespace {

using gauge::NonlinearityPoint;
using host::Rgb;

constexpr double kDegree = std::numbers::pi / 180.0;

// Degrees clockwise from straight up, as the dial is described, to the renderer's radians.
double FromUp(double degrees) { return (degrees - 90.0) * kDegree; }

// The same direction, whatever the number of whole turns.
double TurnBetween(double a, double b) { return std::fabs(std::remainder(a - b, 2.0 * std::numbers::pi)); }

// A 12-point nonlinear dial about the pivot (67, 70), running clockwise from
// just left of the top round to the upper left.
const gauge::PixelPoint kPivot = {67, 70};
NonlinearityPoint kDial[12] = {
    {62, 19, 0.0, 0},    {85, 23, 20.0, 0},   {100, 33, 40.0, 0},  {110, 48, 60.0, 0}, {116, 64, 80.0, 0},  {115, 83, 100.0, 0},
    {60, 120, 200.0, 0}, {31, 107, 300.0, 0}, {19, 89, 400.0, 0},  {16, 63, 600.0, 0}, {24, 41, 1000.0, 0}, {29, 36, 1500.0, 0},
};

TEST(ScaleDirection, EachPointsValuePointsAtIt) {
    for (const NonlinearityPoint& point : kDial) {
        const double direction = host::ScaleDirection(kDial, kPivot, point.value);
        EXPECT_NEAR(TurnBetween(direction, host::PointDirection(kPivot, {point.x, point.y})), 0.0, 1e-12) << point.value;
    }
}

TEST(ScaleDirection, BetweenPointsLinearTheShorterWayRoundAndClampedOutside) {
    const double p0 = host::PointDirection(kPivot, {62, 19}), p1 = host::PointDirection(kPivot, {85, 23});
    const double p5 = host::PointDirection(kPivot, {115, 83}), p6 = host::PointDirection(kPivot, {60, 120});
    const double p11 = host::PointDirection(kPivot, {29, 36});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double value;
        double expected;
    } cases[] = {
        // From 354 degrees to 21 across straight up: clockwise, not back round through 180.
        {10.0, p0 + 0.5 * std::remainder(p1 - p0, 2 * std::numbers::pi)},
        {5.0, p0 + 0.25 * std::remainder(p1 - p0, 2 * std::numbers::pi)},
        {150.0, 0.5 * (p5 + p6)},
        {-50.0, p0},
        {nan, p0},
        {1500.0, p11},
        {99999.0, p11},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(TurnBetween(host::ScaleDirection(kDial, kPivot, c.value), c.expected), 0.0, 1e-12) << c.value;
    // The sweep is clockwise all the way: every step forward in value turns the needle on clockwise.
    double last = host::ScaleDirection(kDial, kPivot, 0.0);
    for (double value = 2.5; value <= 1500.0; value += 2.5) {
        const double now = host::ScaleDirection(kDial, kPivot, value);
        EXPECT_GT(std::remainder(now - last, 2 * std::numbers::pi), 0.0) << value;
        last = now;
    }
    EXPECT_NEAR(TurnBetween(host::ScaleDirection(kDial, kPivot, 10.0), FromUp(7.6)), 0.0, 0.3 * kDegree);
}

TEST(ScaleDirection, PointsOfEqualValueAndASinglePoint) {
    NonlinearityPoint steps[3] = {{10, 0, 0.0, 0}, {0, 10, 5.0, 0}, {-10, 0, 5.0, 0}};
    EXPECT_NEAR(host::ScaleDirection(steps, {0, 0}, 5.0), std::numbers::pi / 2, 1e-12);
    EXPECT_NEAR(TurnBetween(host::ScaleDirection(steps, {0, 0}, 5.1), std::numbers::pi), 0.0, 1e-12);
    EXPECT_NEAR(host::ScaleDirection(std::span(steps, 1), {0, 0}, 99.0), 0.0, 1e-12);
}

// A needle picture like the height needle's: 50 x 5, pivot (1, 2), tip (49, 2),
// black in its first 16 columns, then a bar that thins to the middle row alone.
host::Bitmap NeedlePicture() {
    std::vector<Rgb> pixels(50 * 5, 0);
    for (int x = 16; x < 50; ++x)
        for (int y = 0; y < 5; ++y) {
            const int half = x < 30 ? 2 : x < 42 ? 1 : 0;
            if (std::abs(y - 2) <= half) pixels[static_cast<std::size_t>(y * 50 + x)] = 0xFFFFFF;
        }
    return host::MakeBitmap(50, 5, pixels);
}

class NeedleOnDial : public ::testing::Test {
protected:
    void SetUp() override {
        tree.Picture(0x1000, testing_support::Plain(128, 128, kDialColour));
        tree.Picture(0x2000, NeedlePicture());
        tree.Install(&background_.header);
    }

    static constexpr Rgb kDialColour = 0x202020;
    gauge::NeedleElement needle_ = {.header = {.kind = gauge::kNeedle, .bitmap_id = 0x2000, .position = kPivot, .offset = {1, 2}, .image_flags = 0x4003},
                                    .tip = {49, 2},
                                    .scale = kDial,
                                    .scale_size = 12,
                                    .host_setting = 20};
    gauge::ElementHeader* children_[2] = {&needle_.header, nullptr};
    gauge::StaticImageElement background_ = {.header = {.kind = gauge::kStaticImage, .bitmap_id = 0x1000, .children = children_}};
    testing_support::DrawnTree tree;
};

TEST_F(NeedleOnDial, AtEachPointsValueTheTipLiesOnTheRayThroughThePoint) {
    for (const NonlinearityPoint& point : kDial) {
        tree.SetValue(&needle_.header, point.value);
        tree.Draw();
        const double rx = point.x - kPivot.x, ry = point.y - kPivot.y, length = std::hypot(rx, ry);
        const double ux = rx / length, uy = ry / length;
        // The tip is the needle pixel farthest from the pivot; every needle pixel lies along the ray.
        double farthest = -1, tip_off_ray = 0;
        int count = 0;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                if (tree.Picture().At(x, y) == kDialColour) continue;
                ASSERT_EQ(tree.Picture().At(x, y), 0xFFFFFFu);
                ++count;
                const double dx = x - kPivot.x, dy = y - kPivot.y;
                const double along = dx * ux + dy * uy, off = std::fabs(dx * uy - dy * ux);
                EXPECT_GT(along, 13.0) << "value " << point.value << ": the black root is not drawn";
                EXPECT_LE(off, 3.0) << "value " << point.value << ": pixel (" << x << ", " << y << ") is off the needle";
                if (along > farthest) farthest = along, tip_off_ray = off;
            }
        EXPECT_GT(count, 60) << point.value;
        EXPECT_LE(tip_off_ray, 1.5) << "value " << point.value;
        EXPECT_NEAR(farthest, 48.0, 1.5) << "value " << point.value;
    }
}

TEST_F(NeedleOnDial, BetweenPointsTheNeedleMovesInFractionsOfADegree) {
    tree.SetValue(&needle_.header, 40.0);
    tree.Draw();
    const host::Canvas at_40 = tree.Picture();
    tree.SetValue(&needle_.header, 40.4);  // a fifth of a degree further
    EXPECT_TRUE(tree.Draw());
    EXPECT_NE(tree.Picture().pixels, at_40.pixels);
}

// A solid bar turned to many directions: exactly the target pixels whose
// centres fall inside the turned bar are drawn, so there are no holes.
TEST(DrawNeedle, DrawsExactlyThePixelsInsideTheTurnedPicture) {
    const host::Bitmap bar = testing_support::Plain(40, 9, 0xFFFFFF);
    for (double degrees : {0.0, 7.0, 17.5, 30.0, 45.0, 90.0, 133.0, 180.0, 200.0, 271.5, 315.0, 359.9}) {
        host::Canvas canvas(100, 100);
        const double direction = degrees * kDegree;
        host::DrawNeedle(canvas, bar, {.pivot = {50, 50}, .picture_pivot = {0, 4}, .tip = {39, 4}, .direction = direction});
        const double ux = std::cos(direction), uy = std::sin(direction);
        int count = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) {
                const bool drawn = canvas.At(x, y) != 0;
                count += drawn;
                // Distances of the pixel's centre from the pivot pixel's centre, along the bar and across it.
                const double dx = x - 50, dy = y - 50;
                const double along = dx * ux + dy * uy, across = -dx * uy + dy * ux;
                const auto near_edge = [](double v, double edge) { return std::fabs(v - edge) < 1e-6; };
                if (near_edge(along, -0.5) || near_edge(along, 39.5) || near_edge(across, -4.5) || near_edge(across, 4.5)) continue;
                const bool inside = along > -0.5 && along < 39.5 && across > -4.5 && across < 4.5;
                EXPECT_EQ(drawn, inside) << degrees << " degrees, at (" << x << ", " << y << ")";
            }
        EXPECT_NEAR(count, 40 * 9, 40) << degrees;
    }
}

TEST(DrawNeedle, KeepsToTheCanvasAndThePictureWhereverItIs) {
    const host::Bitmap bar = testing_support::Plain(40, 9, 0xFFFFFF);
    const int big = std::numeric_limits<int>::max();
    const gauge::PixelPoint pivots[] = {{0, 0}, {-30, 5}, {9, 9}, {-1000, -1000}, {big, big}, {-big, -big}, {5, big}};
    for (const gauge::PixelPoint pivot : pivots)
        for (double degrees : {0.0, 45.0, 200.0}) {
            host::Canvas canvas(10, 10);
            host::DrawNeedle(canvas, bar, {.pivot = pivot, .picture_pivot = {0, 4}, .tip = {39, 4}, .direction = degrees * kDegree});
            int count = 0;
            for (Rgb p : canvas.pixels) count += p != 0;
            const bool near = std::abs(static_cast<long long>(pivot.x)) < 100 && std::abs(static_cast<long long>(pivot.y)) < 100;
            if (!near) {
                EXPECT_EQ(count, 0) << pivot.x << ", " << pivot.y;
                continue;
            }
            // Near the canvas, what shows is that part of the needle drawn on a canvas large enough for all of it.
            constexpr int kRoom = 100;
            host::Canvas whole(10 + 2 * kRoom, 10 + 2 * kRoom);
            host::DrawNeedle(whole, bar,
                             {.pivot = {pivot.x + kRoom, pivot.y + kRoom}, .picture_pivot = {0, 4}, .tip = {39, 4}, .direction = degrees * kDegree});
            for (int y = 0; y < 10; ++y)
                for (int x = 0; x < 10; ++x)
                    ASSERT_EQ(canvas.At(x, y), whole.At(x + kRoom, y + kRoom))
                        << pivot.x << ", " << pivot.y << ", " << degrees << " degrees, at (" << x << ", " << y << ")";
        }
    // Pivots outside the picture, or a tip on the pivot, still turn and draw without a bad read.
    host::Canvas canvas(20, 20);
    host::DrawNeedle(canvas, bar, {.pivot = {10, 10}, .picture_pivot = {-50, 70}, .tip = {-50, 70}, .direction = 1.0});
    host::DrawNeedle(canvas, bar, {.pivot = {10, 10}, .picture_pivot = {0, 4}, .tip = {39, 4}, .direction = std::numeric_limits<double>::infinity()});
    EXPECT_EQ(canvas.At(15, 10), 0xFFFFFFu) << "a direction that is no number leaves the picture unturned";
}

// The renderer reads every point of a scale; a table it cannot read is refused when the tree is installed.
TEST(NeedleScale, TablesThatAreMissingTooLongOrNotAscendingAreRefused) {
    NonlinearityPoint falling[3] = {{0, 0, 0.0, 0}, {1, 0, 20.0, 0}, {2, 0, 10.0, 0}};
    NonlinearityPoint unnumbered[2] = {{0, 0, 0.0, 0}, {1, 0, std::numeric_limits<double>::quiet_NaN(), 0}};
    const struct {
        NonlinearityPoint* scale;
        std::uint32_t size;
        const char* message;
    } cases[] = {
        {nullptr, 12, ".scale: is NULL; a needle needs a scale table"},
        {kDial, 100000, ".scale_size: is 100000; a scale has 2 to 256 points"},
        {falling, 3, " > scale[3]: value 10 does not rise above 20 of scale[2]"},
        {unnumbered, 2, " > scale[2]: value nan is not a finite number"},
    };
    for (const auto& c : cases) {
        gauge::NeedleElement needle = {.header = {.kind = gauge::kNeedle, .bitmap_id = 0x2000}, .scale = c.scale, .scale_size = c.size};
        gauge::ElementHeader* children[] = {&needle.header, nullptr};
        gauge::StaticImageElement background = {.header = {.kind = gauge::kStaticImage, .bitmap_id = 0x1000, .children = children}};
        try {
            host::WalkElementTree(&background.header);
            ADD_FAILURE() << c.message << ": accepted";
        } catch (const host::HostError& error) {
            EXPECT_EQ(std::string(error.what()), std::string("gauge: background > needle 0x2000 [1]") + c.message);
        }
    }
    gauge::NeedleElement unscaled = {.header = {.kind = gauge::kNeedle, .bitmap_id = 0x2000}};
    EXPECT_EQ(host::WalkElementTree(&unscaled.header).size(), 1u);
}

}  // namespace
