// The radio altimeter on the host: the height the needle shows, the danger
// marker set by real clicks on the knob, and the lamp and arc below it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "module_paths.h"
#include "panel_host.h"
#include "renderer.h"

namespace {

constexpr double kFeetPerMetre = 3.28084;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kMetric = 2.0;
constexpr double kImperial = 0.0;

// Tree order: background, needle, marker, lamp, arc.
enum Element { kBackground, kNeedle, kMarker, kLamp, kArc };

// Points inside the knob's two areas, in gauge coordinates.
constexpr gauge::PixelPoint kDownPoint{12, 110};
constexpr gauge::PixelPoint kUpPoint{24, 110};

class Ralt : public ::testing::Test {
protected:
    void SetUp() override {
        module = &panel.Load(testing_support::ModulePath("Qarv.Lumo.Ralt.gau"));
        gauge = &panel.Place(*module, "Qarv.Lumo.Ralt", {0, 0});
    }

    // Altitude and ground in metres, as the simulator reports them.
    void Fly(double altitude, double ground, double units) {
        panel.Variables().SetFloat(73, altitude);
        panel.Variables().SetFloat(2, ground * 256.0);
        panel.Variables().SetFloat(335, units);
        panel.RunFrame();
    }

    double Value(Element element) const {
        const auto& record = gauge->elements.at(element);
        EXPECT_TRUE(record.has_value);
        return record.value;
    }
    bool Warned() const { return Value(kLamp) == 0.0; }

    host::ClickResult Press(gauge::PixelPoint point, int times = 1) {
        host::ClickResult result;
        for (int i = 0; i < times; ++i) result = panel.Click(point.x, point.y);
        panel.RunFrame();
        return result;
    }

    host::PanelHost panel{host::DrawGauge};
    host::LoadedModule* module = nullptr;
    host::GaugePlacement* gauge = nullptr;
};

// The smallest altitude whose height in feet reaches the top of the dial.
double FirstAltitudeOffTheDialInFeet() {
    double altitude = 1500.0 / kFeetPerMetre;
    while (altitude * kFeetPerMetre >= 1500.0) altitude = std::nextafter(altitude, 0.0);
    while (altitude * kFeetPerMetre < 1500.0) altitude = std::nextafter(altitude, kInfinity);
    return altitude;
}

struct HeightCase {
    const char* name;
    double altitude, ground, units;
    double shown;
};

const HeightCase kHeightCases[] = {
    {"metres", 1000.0, 200.0, kMetric, 800.0},
    {"feet_beyond_the_dial", 1000.0, 200.0, kImperial, 0.0},
    {"feet", 300.0, 0.0, kImperial, 300.0 * kFeetPerMetre},
    {"feet_for_any_units_but_two", 100.0, 0.0, 1.0, 100.0 * kFeetPerMetre},
    {"feet_for_nearly_two", 100.0, 0.0, std::nextafter(2.0, 3.0), 100.0 * kFeetPerMetre},
    {"ground_in_fractions_of_a_metre", 100.0, 12.5, kMetric, 87.5},
    {"exactly_1500_metres", 1700.0, 200.0, kMetric, 0.0},
    {"just_below_1500_metres", std::nextafter(1500.0, 0.0), 0.0, kMetric, std::nextafter(1500.0, 0.0)},
    {"exactly_1500_feet_or_more", FirstAltitudeOffTheDialInFeet(), 0.0, kImperial, 0.0},
    {"just_below_1500_feet", std::nextafter(FirstAltitudeOffTheDialInFeet(), 0.0), 0.0, kImperial,
     std::nextafter(FirstAltitudeOffTheDialInFeet(), 0.0) * kFeetPerMetre},
    {"on_the_ground", 200.0, 200.0, kMetric, 0.0},
    {"below_the_ground_metres", 150.0, 200.0, kMetric, 0.0},
    {"below_the_ground_feet", 150.0, 200.0, kImperial, 0.0},
    {"nan_altitude", kNaN, 0.0, kMetric, 0.0},
    {"nan_ground", 100.0, kNaN, kImperial, 0.0},
    {"infinite_altitude", kInfinity, 0.0, kImperial, 0.0},
    {"infinitely_low_altitude", -kInfinity, 0.0, kMetric, 0.0},
    {"infinite_ground", 100.0, kInfinity, kMetric, 0.0},
};

void PrintTo(const HeightCase& c, std::ostream* out) { *out << c.name; }

class RaltHeight : public Ralt, public ::testing::WithParamInterface<HeightCase> {};

TEST_P(RaltHeight, NeedleShowsTheHeightOnTheDialOrZero) {
    const HeightCase& c = GetParam();
    Fly(c.altitude, c.ground, c.units);
    EXPECT_EQ(Value(kNeedle), c.shown);
    EXPECT_GE(Value(kNeedle), 0.0);
    EXPECT_LT(Value(kNeedle), 1500.0);
    // The lamp compares the height just shown with the danger height of 60.
    EXPECT_EQ(Warned(), c.shown < 60.0);
}

INSTANTIATE_TEST_SUITE_P(Table, RaltHeight, ::testing::ValuesIn(kHeightCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(Ralt, LampAndArcShowOnlyBelowTheDangerHeight) {
    const struct {
        double height;
        double expected;
    } cases[] = {{58.0, 0.0}, {60.0, -1.0}, {62.0, -1.0}, {59.5, 0.0}, {0.0, 0.0}, {1499.0, -1.0}};
    for (const auto& c : cases) {
        Fly(100.0 + c.height, 100.0, kMetric);
        EXPECT_EQ(Value(kNeedle), c.height);
        EXPECT_EQ(Value(kLamp), c.expected) << c.height;
        EXPECT_EQ(Value(kArc), c.expected) << c.height;
    }
}

// The danger height has no unit: the same 60 is compared with metres or feet as shown.
TEST_F(Ralt, DangerHeightIsComparedInTheUnitsShown) {
    Fly(19.0, 0.0, kMetric);
    EXPECT_TRUE(Warned());
    Fly(19.0, 0.0, kImperial);  // 62.3 ft
    EXPECT_FALSE(Warned());
    Fly(18.0, 0.0, kImperial);  // 59.06 ft
    EXPECT_TRUE(Warned());
}

TEST_F(Ralt, KnobAreasLieAtTheLowerLeft) {
    const struct {
        int x, y;
        int record;  // 0 where no area takes the click
    } points[] = {{9, 103, 3},  {16, 118, 3}, {17, 103, 4}, {32, 118, 4}, {8, 110, 0},
                  {33, 110, 0}, {20, 102, 0}, {20, 119, 0}, {60, 60, 0}};
    for (const auto& p : points) {
        const auto target = panel.Target(p.x, p.y);
        EXPECT_EQ(target.area ? target.area->record : 0, p.record) << p.x << ", " << p.y;
    }
}

TEST_F(Ralt, MarkerStartsAtSixtyAndClicksStepItByTwo) {
    panel.RunFrame();
    EXPECT_EQ(Value(kMarker), 60.0);
    const auto down = Press(kDownPoint);
    ASSERT_TRUE(down.called);
    EXPECT_EQ(down.result, 0);
    EXPECT_EQ(Value(kMarker), 58.0);
    const auto up = Press(kUpPoint, 3);
    ASSERT_TRUE(up.called);
    EXPECT_EQ(up.result, 0);
    EXPECT_EQ(Value(kMarker), 64.0);
    EXPECT_TRUE(panel.Events().empty());
}

TEST_F(Ralt, DangerHeightStopsAtFourAndAtFifteenHundred) {
    Press(kDownPoint, 27);
    EXPECT_EQ(Value(kMarker), 6.0);
    Press(kDownPoint);
    EXPECT_EQ(Value(kMarker), 4.0);
    Press(kDownPoint, 5);
    EXPECT_EQ(Value(kMarker), 4.0);

    Press(kUpPoint, 28);  // back to 60
    EXPECT_EQ(Value(kMarker), 60.0);
    Press(kUpPoint, 719);
    EXPECT_EQ(Value(kMarker), 1498.0);
    Press(kUpPoint);
    EXPECT_EQ(Value(kMarker), 1500.0);
    Press(kUpPoint, 5);
    EXPECT_EQ(Value(kMarker), 1500.0);
}

// Every setting on the way is an even number reached in exact steps.
TEST_F(Ralt, EveryStepIsExactlyTwo) {
    panel.RunFrame();
    for (double expected = 58.0; expected >= 4.0; expected -= 2.0) {
        Press(kDownPoint);
        ASSERT_EQ(Value(kMarker), expected);
    }
    for (double expected = 6.0; expected <= 1500.0; expected += 2.0) {
        Press(kUpPoint);
        ASSERT_EQ(Value(kMarker), expected);
    }
}

// With the danger height at its top, every height on the dial lights the lamp.
TEST_F(Ralt, AtTheTopDangerHeightTheLampShowsAllOverTheDial) {
    Press(kUpPoint, 720);
    Fly(std::nextafter(1500.0, 0.0), 0.0, kMetric);
    EXPECT_TRUE(Warned());
    Press(kDownPoint, 748);
    Fly(4.0, 0.0, kMetric);
    EXPECT_FALSE(Warned());
    Fly(3.0, 0.0, kMetric);
    EXPECT_TRUE(Warned());
}

TEST_F(Ralt, UnitsChangeMovesTheNeedleButNotTheMarker) {
    Press(kUpPoint, 20);  // 100
    Fly(250.0, 50.0, kMetric);
    EXPECT_EQ(Value(kNeedle), 200.0);
    EXPECT_EQ(Value(kMarker), 100.0);
    Fly(250.0, 50.0, kImperial);
    EXPECT_EQ(Value(kNeedle), 200.0 * kFeetPerMetre);
    EXPECT_EQ(Value(kMarker), 100.0);
    Fly(250.0, 50.0, kMetric);
    EXPECT_EQ(Value(kNeedle), 200.0);
    EXPECT_EQ(Value(kMarker), 100.0);
}

TEST_F(Ralt, NoClickReachesTheKnobAfterKill) {
    panel.RunFrame();
    panel.Kill(*gauge);
    EXPECT_FALSE(panel.Click(kDownPoint.x, kDownPoint.y).called);
}

// The numbers are module-wide: every placement shares them, and a new install resets the danger height.
TEST_F(Ralt, PlacementsShareTheDangerHeightAndInstallResetsIt) {
    auto& second = panel.Place(*module, "Qarv.Lumo.Ralt", {200, 0});
    Press(kUpPoint, 5);  // on the first gauge
    EXPECT_EQ(gauge->elements.at(kMarker).value, 70.0);
    EXPECT_EQ(second.elements.at(kMarker).value, 70.0);
    Fly(60.0, 0.0, kMetric);
    EXPECT_TRUE(Warned());
    panel.Kill(second);
    panel.RunFrame();
    EXPECT_EQ(Value(kMarker), 70.0);
    panel.Place(*module, "Qarv.Lumo.Ralt", {400, 0});
    panel.RunFrame();
    EXPECT_EQ(Value(kMarker), 60.0);
}

}  // namespace
