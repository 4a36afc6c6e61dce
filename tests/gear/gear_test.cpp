// The gear handle on the host: which picture shows and which event a click sends.
#include <gtest/gtest.h>

#include <cmath>

#include "module_paths.h"
#include "panel_host.h"
#include "recording_services.h"
#include "renderer.h"

namespace {

// The bit in image_flags that the tests read as not shown: 0x4003 is a visible picture, 0x40004003
// the same flags hidden.
constexpr gauge::u32 kHidden = 0x40000000;

// Runs the real module in a panel host. The gauge sits at 0, 0, so panel coordinates are also
// gauge coordinates, and up and down point at the elements whose flags a click changes.
class GearHandle : public ::testing::Test {
protected:
    void SetUp() override {
        module = &panel.Load(testing_support::ModulePath("Gear.gau"));
        gauge = &panel.Place(*module, "Zul_Gear_Handle", {0, 0});
        up = gauge->elements[1].element;
        down = gauge->elements[2].element;
    }

    // Sets the variable without running a frame, then clicks at 30, 70, which lies well inside the
    // click area.
    host::ClickResult ClickWithHandle(double value) {
        panel.Variables().SetFloat(331, value);
        return panel.Click(30, 70);
    }

    bool UpShown() const { return (up->image_flags & kHidden) == 0; }
    bool DownShown() const { return (down->image_flags & kHidden) == 0; }

    host::PanelHost panel{host::DrawGauge};
    host::LoadedModule* module = nullptr;
    host::GaugePlacement* gauge = nullptr;
    gauge::ElementHeader* up = nullptr;
    gauge::ElementHeader* down = nullptr;
};

TEST_F(GearHandle, ShowsTheHandleUpAtLoadWhateverTheVariableSays) {
    panel.Variables().SetFloat(331, 1.0);
    panel.RunFrame();
    EXPECT_EQ(up->bitmap_id, 0x2000u);
    EXPECT_EQ(down->bitmap_id, 0x2003u);
    EXPECT_EQ(up->image_flags, 0x4003u);
    EXPECT_EQ(down->image_flags, 0x40004003u);
}

TEST_F(GearHandle, ClickWithTheGearUpCommandsItDown) {
    const auto result = ClickWithHandle(0.0);
    ASSERT_TRUE(result.called);
    EXPECT_EQ(result.result, 1);
    ASSERT_EQ(panel.Events().size(), 1u);
    EXPECT_EQ(panel.Events()[0].id, 0x10022u);
    EXPECT_EQ(panel.Events()[0].value, 1u);
    EXPECT_FALSE(UpShown());
    EXPECT_TRUE(DownShown());
    // Only the hidden bit moves.
    EXPECT_EQ(up->image_flags, 0x40004003u);
    EXPECT_EQ(down->image_flags, 0x4003u);
}

// Any value but 0 counts as down, so the click commands the gear up.
TEST_F(GearHandle, EveryNonZeroValueCountsAsDown) {
    // The odd values rule out looser checks: 0.5 would vanish in a cast to int, -1.0 in a
    // greater-than-zero test and 1e-300 in a cast to float, while NaN compares unequal to 0.
    for (double value : {1.0, 0.5, -1.0, 2.0, 1e-300, std::nan("")}) {
        ClickWithHandle(value);
        EXPECT_EQ(panel.Events().back().value, 0u) << value;
        EXPECT_TRUE(UpShown()) << value;
        EXPECT_FALSE(DownShown()) << value;
    }
}

// The click decides by the variable, not by the picture shown: the first click already shows the
// handle down, yet the second sends 1 again instead of toggling. The event does not move the
// variable here.
TEST_F(GearHandle, TwoClicksWhileTheVariableStillReadsZeroBothCommandDown) {
    ClickWithHandle(0.0);
    ClickWithHandle(0.0);
    ASSERT_EQ(panel.Events().size(), 2u);
    EXPECT_EQ(panel.Events()[0].value, 1u);
    EXPECT_EQ(panel.Events()[1].value, 1u);
    EXPECT_TRUE(DownShown());
    EXPECT_FALSE(UpShown());
}

TEST_F(GearHandle, GearMovedByOtherMeansLeavesThePictureUntilTheNextClick) {
    ClickWithHandle(0.0);
    panel.Variables().SetFloat(331, 1.0);
    // The click swaps the pictures, a frame does not: neither 1.0 over five frames nor the return
    // to 0.0 moves the handle.
    for (int i = 0; i < 5; ++i) panel.RunFrame();
    EXPECT_TRUE(DownShown());
    panel.Variables().SetFloat(331, 0.0);
    panel.RunFrame();
    EXPECT_TRUE(DownShown());
}

// Both ends are inclusive: 2, 12 and 64, 146 hit, while one pixel beyond, at column 1 or rows 11
// and 147, misses.
TEST_F(GearHandle, ClickAreaCoversColumns2To64AndRows12To146) {
    const struct {
        int x, y;
        bool hits;
    } points[] = {{2, 12, true}, {64, 146, true}, {1, 70, false}, {30, 11, false}, {30, 147, false}, {64, 12, true}};
    for (const auto& point : points) {
        const auto target = panel.Target(point.x, point.y);
        EXPECT_EQ(target.area != nullptr, point.hits) << point.x << ", " << point.y;
    }
}

TEST_F(GearHandle, NoCallbackAfterKill) {
    panel.Kill(*gauge);
    const auto result = ClickWithHandle(0.0);
    EXPECT_FALSE(result.called);
    EXPECT_TRUE(panel.Events().empty());
}

// The handle variable is bound before the mouse list exists, so no click can find it unbound.
TEST(GearInstall, BindsTheHandleVariableBetweenElementsAndMouseList) {
    testing_support::RecordingServices services;
    auto library = host::ModuleLibrary::Open(testing_support::ModulePath("Gear.gau"));
    auto* imports = static_cast<gauge::ImportEntry*>(library->Symbol("ImportTable"));
    auto* linkage = static_cast<gauge::ModuleLinkage*>(library->Symbol("Linkage"));
    imports[0].pointer = services.Table();
    linkage->gauges[0]->install(nullptr);
    EXPECT_EQ(services.Names(), (std::vector<std::string>{"ElementListInstall", "InitializeVar", "MouseListInstall", "MouseListRegister"}));
    EXPECT_EQ(services.calls[1].args[1], 331u);
    // The click looks the variable up before it decides, and reports 1.
    auto* mouse = reinterpret_cast<gauge::MouseRect*>(services.calls[2].args[0]);
    // Has to come after the mouse list is read out of the recorded MouseListInstall call, because
    // clearing discards that record.
    services.Clear();
    services.variable_value = 0.0;
    // Entry 1 carries the click callback. The recorder answers 0.0 for the variable, so the gear
    // counts as up and the event goes out with value 1.
    EXPECT_EQ(mouse[1].callback(nullptr, 0), 1);
    EXPECT_EQ(services.Names(), (std::vector<std::string>{"LookupVar", "TriggerKeyEvent"}));
    EXPECT_EQ(services.calls[1].args, (std::vector<std::uintptr_t>{0x10022, 1}));
    imports[0].pointer = nullptr;
}

}  // namespace
