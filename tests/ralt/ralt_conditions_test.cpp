// The radio altimeter at night and under failures: its marker, lamp and arc
// are lit (image flag 0x4) and shine at night while the rest dims; failure key
// 1 holds the marker (action 2) and leaves the lamp and the arc undrawn
// (action 3), and each action means the same on either element.
#include <gtest/gtest.h>

#include <algorithm>

#include "module_paths.h"
#include "night_light.h"
#include "panel_host.h"
#include "renderer.h"

namespace {

// Tree order: background, needle, marker, lamp, arc.
enum Element { kBackground, kNeedle, kMarker, kLamp, kArc };

constexpr gauge::PixelPoint kUpPoint{24, 110};    // inside the knob's turn-up area
constexpr gauge::PixelPoint kLampCentre{116, 112};
constexpr host::Rgb kLampFill = 0xFF0606;
constexpr host::Rgb kMarkerRed = 0xA82828;        // the arrowhead's fill, 168, 40, 40
constexpr double kGround = 250.0;

class RaltConditions : public ::testing::Test {
protected:
    void SetUp() override {
        gauge = &panel.Place(panel.Load(testing_support::ModulePath("Qarv.Lumo.Ralt.gau")), "Qarv.Lumo.Ralt", {0, 0});
        panel.Variables().SetFloat(335, 2.0);  // metres
        panel.Variables().SetFloat(2, kGround * 256.0);
        Height(30.0);  // below the 60 m danger height: lamp and arc lit
    }

    void Height(double metres) {
        panel.Variables().SetFloat(73, kGround + metres);
        panel.RunFrame();
    }
    double Value(Element element) const { return gauge->elements.at(element).value; }
    const host::Canvas& Picture() const { return gauge->picture; }
    bool MarkerDrawn() const { return std::ranges::find(Picture().pixels, kMarkerRed) != Picture().pixels.end(); }
    bool LampDrawn() const { return Picture().At(kLampCentre.x, kLampCentre.y) == kLampFill; }

    // A pixel of the arc's picture, where the gauge shows it.
    gauge::PixelPoint ArcPoint() const {
        const host::ElementRecord& arc = gauge->elements.at(kArc);
        const host::Bitmap& picture = *arc.pictures.front();
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                if (picture.At(x, y) != 0) return {arc.element->position.x + x, arc.element->position.y + y};
        ADD_FAILURE() << "the arc's picture is all black";
        return {};
    }

    host::PanelHost panel{host::DrawGauge};
    host::GaugePlacement* gauge = nullptr;
};

TEST_F(RaltConditions, AtNightTheLampArcAndMarkerKeepTheirColoursAndTheRestIsDimmed) {
    ASSERT_TRUE(LampDrawn());
    ASSERT_TRUE(MarkerDrawn());
    const host::Canvas day = Picture();
    panel.SetNight(true);
    panel.RunFrame();
    const host::Canvas night = Picture();
    EXPECT_EQ(night.At(kLampCentre.x, kLampCentre.y), kLampFill) << "the lamp";
    const gauge::PixelPoint arc = ArcPoint();
    EXPECT_EQ(night.At(arc.x, arc.y), day.At(arc.x, arc.y)) << "the arc";
    EXPECT_TRUE(MarkerDrawn()) << "the marker's red at full brightness";
    // The needle at 30 m points up and to the right: a pixel of its white bar, dimmed.
    int dimmed = 0, kept = 0;
    for (std::size_t i = 0; i < day.pixels.size(); ++i) {
        const host::Rgb was = day.pixels[i], is = night.pixels[i];
        ASSERT_TRUE(is == was || is == host::NightColour(was)) << "pixel " << i << " is neither as by day nor its night colour";
        dimmed += is != was;
        kept += is == was && !host::IsClear(was);
    }
    EXPECT_GT(dimmed, 50) << "the height needle";
    EXPECT_GT(kept, 150) << "the lamp, the arc and the marker";
    EXPECT_TRUE(host::IsClear(night.At(2, 2))) << "the background stays clear for the panel's dial face";
    panel.SetNight(false);
    panel.RunFrame();
    EXPECT_EQ(Picture().pixels, day.pixels);
}

// Each failure action on the marker and on the lamp, with key 1 failed and
// then repaired: 0 and an action without a meaning go on, 2 holds the value
// of the last update before the failure, 3 leaves the element (and what lies
// below it) undrawn while its value goes on.
TEST_F(RaltConditions, EachFailureActionOnTheMarkerAndTheLamp) {
    const struct {
        Element element;
        std::uint32_t action;
        double value_while_failed;  // after the knob is turned up (the marker) or the aircraft climbs past the danger height (the lamp)
        bool drawn_while_failed;
    } cases[] = {
        {kMarker, 0, 62.0, true}, {kMarker, 2, 60.0, true}, {kMarker, 3, 62.0, false}, {kMarker, 9, 62.0, true},
        {kLamp, 0, -1.0, false},  {kLamp, 2, 0.0, true},    {kLamp, 3, 0.0, false},    {kLamp, 9, -1.0, false},
    };
    for (const auto& c : cases) {
        const std::string name = (c.element == kMarker ? "marker" : "lamp") + std::string(", action ") + std::to_string(c.action);
        SetUp();
        for (host::ElementRecord& record : gauge->elements) record.failures.clear();
        gauge->elements[c.element].failures = {{.key = 1, .action = c.action}};
        panel.Fail(host::kInstrumentPowerKey);
        if (c.element == kMarker) {
            panel.Click(kUpPoint.x, kUpPoint.y);
            panel.RunFrame();
            EXPECT_EQ(Value(kMarker), c.value_while_failed) << name;
            EXPECT_EQ(MarkerDrawn(), c.drawn_while_failed) << name;
            if (c.action == 3) {
                EXPECT_FALSE(LampDrawn()) << name << ": the lamp lies below the marker";
            }
        } else {
            // Undrawn shows with the lamp lit; the others show as the aircraft climbs.
            Height(c.action == 3 ? 30.0 : 100.0);
            EXPECT_EQ(Value(kLamp), c.value_while_failed) << name;
            EXPECT_EQ(LampDrawn(), c.drawn_while_failed) << name;
            EXPECT_TRUE(MarkerDrawn()) << name;
        }
        panel.Repair(host::kInstrumentPowerKey);
        Height(30.0);
        EXPECT_EQ(Value(kMarker), c.element == kMarker ? 62.0 : 60.0) << name << ", repaired";
        EXPECT_EQ(Value(kLamp), 0.0) << name << ", repaired";
        EXPECT_TRUE(LampDrawn()) << name << ", repaired";
        EXPECT_TRUE(MarkerDrawn()) << name << ", repaired";
        panel.Kill(*gauge);
        panel.Remove(*gauge);
    }
}

// The module's own lists, as its records give them.
TEST_F(RaltConditions, KeyOneHoldsTheMarkerAndLeavesTheLampAndArcUndrawn) {
    const gauge::PixelPoint arc = ArcPoint();
    const host::Rgb arc_colour = Picture().At(arc.x, arc.y);
    panel.Fail(host::kInstrumentPowerKey);
    panel.Click(kUpPoint.x, kUpPoint.y);
    panel.RunFrame();
    EXPECT_EQ(Value(kMarker), 60.0);
    EXPECT_TRUE(MarkerDrawn());
    EXPECT_EQ(Value(kLamp), 0.0);
    EXPECT_FALSE(LampDrawn());
    EXPECT_NE(Picture().At(arc.x, arc.y), arc_colour);
    EXPECT_EQ(gauge->elements[kNeedle].failures.size(), 0u);
    panel.Repair(host::kInstrumentPowerKey);
    panel.RunFrame();
    EXPECT_EQ(Value(kMarker), 62.0);
    EXPECT_TRUE(LampDrawn());
    EXPECT_EQ(Picture().At(arc.x, arc.y), arc_colour);
}

}  // namespace
