// The simulator model: the gauges' events have their effect, the profile flies,
// and the panel's variables are there before any gauge installs.
#include <gtest/gtest.h>

#include "panel_host.h"
#include "renderer.h"
#include "sim_model.h"

namespace {

using host::SimModel;
namespace sim = host::sim;

// Gives every test a panel of its own with a model already started on it.
class Model : public ::testing::Test {
protected:
    void SetUp() override { model.Start(); }
    double Var(std::uint32_t token) const { return panel.Variables().Float(token); }
    // Declared before the model, which is built on it: members are constructed in order of
    // declaration and destroyed in reverse.
    host::PanelHost panel{host::DrawGauge};
    SimModel model{panel};
};

TEST_F(Model, StartsWithTheNamedFrequenciesRegisteredAndTheReceiversTuned) {
    for (const char* name : host::kFrequencyNames) {
        gauge::ModuleVar var{};
        // var begins with a null value_ptr, so a pointer found afterwards was put there by this
        // call.
        panel.InitializeVarByName(&var, name);
        const void* storage = var.value_ptr;  // copied: a packed pointer field
        EXPECT_NE(storage, nullptr) << name;
    }
    EXPECT_EQ(panel.Variables().Raw32(sim::kAdfMain), 0x0344u);
    EXPECT_EQ(panel.Variables().Raw32(sim::kAdfExtension), 0x0005u);
    EXPECT_EQ(panel.Variables().Raw32(sim::kVor1), 0x1130u);
    EXPECT_EQ(panel.Variables().Raw32(sim::kVor2), 0x1450u);
    EXPECT_EQ(Var(sim::kUnits), 2.0);
    EXPECT_EQ(Var(sim::kGearPosition), 0.0);
    // The profile's first point is flown from the start.
    EXPECT_EQ(Var(sim::kAltitude), 1650.0);
    // The ground variable holds 256 times the profile's figure, unlike the altitude: 250 reads as
    // 64000.
    EXPECT_EQ(Var(sim::kGroundElevation), 250.0 * 256);
}

TEST_F(Model, TheGearReachesTheCommandedPositionAfterItsTravelTime) {
    std::vector<std::string> notes;
    model.on_note = [&](const std::string& note) { notes.push_back(note); };
    panel.TriggerKeyEvent(sim::kGearEvent, 1);
    EXPECT_TRUE(model.GearMoving());
    // The position does not creep: with the 4 s travel time that the notes tell, it still reads 0
    // at 3.9 s and reads 1 at 4.1 s.
    model.Advance(model.gear_travel_seconds - 0.1);
    EXPECT_EQ(Var(sim::kGearPosition), 0.0);
    model.Advance(0.2);
    EXPECT_EQ(Var(sim::kGearPosition), 1.0);
    EXPECT_FALSE(model.GearMoving());
    // Commanded back down before it is up, it stays down.
    panel.TriggerKeyEvent(sim::kGearEvent, 0);
    model.Advance(1.0);
    // One second into the 4 s trip the position still reads 1, so this command finds the gear
    // where it wants it and drops the trip.
    panel.TriggerKeyEvent(sim::kGearEvent, 1);
    EXPECT_FALSE(model.GearMoving());
    // A whole travel time passes, to show that the dropped command does not take effect late.
    model.Advance(model.gear_travel_seconds);
    EXPECT_EQ(Var(sim::kGearPosition), 1.0);
    // Commanded up for good, it is up after its travel time.
    panel.TriggerKeyEvent(sim::kGearEvent, 0);
    model.Advance(model.gear_travel_seconds + 0.01);
    EXPECT_EQ(Var(sim::kGearPosition), 0.0);
    EXPECT_EQ(notes, (std::vector<std::string>{"gear down commanded, down in 4 s", "gear down", "gear up commanded, up in 4 s",
                                               "gear down commanded, down already", "gear up commanded, up in 4 s", "gear up"}));
}

TEST_F(Model, EachLightEventTogglesItsOwnVariable) {
    const struct {
        std::uint32_t event;
        std::uint32_t token;
    } cases[] = {{0x100D6, 10}, {0x10018, 11}, {0x100D7, 14}, {0x10142, 13}};
    // Each event is sent twice: the first turns its own variable on and leaves the other three at
    // 0, the second turns it off, so the next case starts with all four at 0.
    for (const auto& c : cases) {
        panel.TriggerKeyEvent(c.event, 0);
        for (const auto& other : cases) EXPECT_EQ(Var(other.token), other.token == c.token ? 1.0 : 0.0) << std::hex << c.event << " " << other.token;
        panel.TriggerKeyEvent(c.event, 0);
        EXPECT_EQ(Var(c.token), 0.0);
    }
}

TEST_F(Model, TheProfileDrivesAltitudeAndGroundAndCanBeHeldOrFlownByHand) {
    model.SetProfile({.name = "test", .points = {{0, 1000, 100}, {10, 500, 200}}});
    // At 4 of 10 s the altitude is 1000 - 0.4 * 500 = 800 and the ground 100 + 0.4 * 100 = 140.
    model.Advance(4.0);
    EXPECT_DOUBLE_EQ(Var(sim::kAltitude), 800.0);
    EXPECT_DOUBLE_EQ(Var(sim::kGroundElevation), 140.0 * 256);
    model.SetTimeScale(2.0);
    model.Advance(1.0);  // two seconds of profile
    EXPECT_DOUBLE_EQ(Var(sim::kAltitude), 700.0);
    model.SetFlight(SimModel::Flight::kHold);
    model.Advance(3.0);
    EXPECT_DOUBLE_EQ(Var(sim::kAltitude), 700.0);
    // The nudge counts from the held 700 and itself switches the flight to manual.
    model.NudgeAltitude(-50.0);
    EXPECT_EQ(model.CurrentFlight(), SimModel::Flight::kManual);
    EXPECT_DOUBLE_EQ(Var(sim::kAltitude), 650.0);
    model.SetFlight(SimModel::Flight::kProfile);
    model.Advance(100.0);  // past the end: the last point holds
    EXPECT_DOUBLE_EQ(Var(sim::kAltitude), 500.0);
    // The altitude is back at the first point at once, with no Advance between.
    model.RestartProfile();
    EXPECT_DOUBLE_EQ(Var(sim::kAltitude), 1000.0);
}

// A jump along the profile puts the aircraft where flying there from the start
// would: back or forward, past either end held to it, and from any flight.
TEST_F(Model, FlyingTheProfileFromATimeIsWhereAFlightFromTheStartWouldBe) {
    std::vector<double> flown;
    for (int step = 0; step <= 90; ++step) {
        // Sampled before the step's Advance, so flown holds the altitudes at 0, 30, 60 and 90 s
        // under the indexes 0 to 3.
        if (step % 30 == 0) flown.push_back(Var(sim::kAltitude));
        model.Advance(1.0);
    }
    for (const auto& [time, index] : std::vector<std::pair<double, std::size_t>>{{30.0, 1}, {0.0, 0}, {60.0, 2}, {90.0, 3}}) {
        // Manual flight first, so that the return to the profile is the jump's own doing.
        model.SetFlight(SimModel::Flight::kManual);
        model.FlyProfileFrom(time);
        EXPECT_EQ(model.CurrentFlight(), SimModel::Flight::kProfile);
        EXPECT_DOUBLE_EQ(model.ProfileTime(), time);
        EXPECT_DOUBLE_EQ(Var(sim::kAltitude), flown[index]) << time;
    }
    model.FlyProfileFrom(1e9);
    EXPECT_DOUBLE_EQ(model.ProfileTime(), model.Profile().Duration());
    model.FlyProfileFrom(-5.0);
    EXPECT_DOUBLE_EQ(model.ProfileTime(), 0.0);
    model.SetAltitude(321.0);
    EXPECT_EQ(model.CurrentFlight(), SimModel::Flight::kManual);
    EXPECT_DOUBLE_EQ(Var(sim::kAltitude), 321.0);
    for (const SimModel::Flight flight : {SimModel::Flight::kProfile, SimModel::Flight::kHold, SimModel::Flight::kManual})
        EXPECT_EQ(SimModel::FlightNamed(SimModel::FlightName(flight)), flight);
    EXPECT_EQ(SimModel::FlightNamed("glide"), std::nullopt);
}

TEST_F(Model, ALightEventIsToldWithItsSwitchAndToken) {
    std::vector<std::string> notes;
    // Set after SetUp has started the model, so the notes hold what the events below bring about.
    model.on_note = [&](const std::string& note) { notes.push_back(note); };
    panel.TriggerKeyEvent(0x100D7, 0);
    panel.TriggerKeyEvent(0x100D7, 0);
    EXPECT_EQ(notes, (std::vector<std::string>{"light 3 on (token 14)", "light 3 off (token 14)"}));
}

TEST_F(Model, UnitsAreMetresAtTwoAndFeetOtherwise) {
    // Feet are told by a value other than 2; the test does not pin which.
    model.SetUnitsMetres(false);
    EXPECT_NE(Var(sim::kUnits), 2.0);
    EXPECT_FALSE(model.UnitsMetres());
    model.SetUnitsMetres(true);
    EXPECT_EQ(Var(sim::kUnits), 2.0);
}

TEST(FlightProfile, ReadsPointsAndNamesABadLine) {
    const host::FlightProfile profile = host::ParseFlightProfile("# t alt ground\n0 100 10\n5 50 10  # descend\n", "p.txt");
    ASSERT_EQ(profile.points.size(), 2u);
    // Halfway from 0 to 5 s gives the mean of 100 and 50, and a time before the first point takes
    // that point's altitude.
    EXPECT_DOUBLE_EQ(profile.At(2.5).altitude, 75.0);
    EXPECT_DOUBLE_EQ(profile.At(-1).altitude, 100.0);
    // Lines are counted from 1. Two points at the same time are refused, and a text of comments
    // alone is an error of the whole file, told without a line number.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"0 100\n", "p.txt:1: expected SECONDS ALTITUDE GROUND"},
        {"0 100 x\n", "p.txt:1: 'x' is not a number"},
        {"5 100 0\n5 90 0\n", "p.txt:2: times must rise from point to point"},
        {"# nothing\n", "p.txt: the profile has no point"},
    };
    for (const auto& c : cases) {
        try {
            host::ParseFlightProfile(c.text, "p.txt");
            ADD_FAILURE() << c.text;
        } catch (const std::exception& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

TEST(FlightProfile, TheApproachDescendsToTheRunwayAndPassesTheDangerHeight) {
    const host::FlightProfile approach = host::ApproachProfile();
    double lowest = 1e9;
    bool above = false, below = false;
    // 0.5 is exact in binary, so t gathers no rounding error over the loop.
    for (double t = 0; t <= approach.Duration(); t += 0.5) {
        const auto point = approach.At(t);
        const double height = point.altitude - point.ground;
        EXPECT_GE(height, 0.0) << t;
        EXPECT_LT(height, 1500.0) << t;  // always on the radio altimeter's dial, in metres
        lowest = std::min(lowest, height);
        above = above || height > 60.0;
        below = below || height < 60.0;
    }
    // Heights on both sides of 60 are needed to show a crossing; an approach that began below it
    // would leave above false.
    EXPECT_TRUE(above && below);
    EXPECT_LT(lowest, 1.0);
}

}  // namespace
