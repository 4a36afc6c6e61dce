// Gauges placed without a name of their own are told apart by number, and a
// number given up is given again, as a reloaded panel puts its gauges back.
#include <gtest/gtest.h>

#include "host_error.h"
#include "module_paths.h"
#include "panel_host.h"
#include "renderer.h"

namespace {

TEST(PlacementNames, RepeatedGaugesAreNumberedAndAFreedNumberIsGivenAgain) {
    host::PanelHost panel{host::DrawGauge};
    host::LoadedModule& gear = panel.Load(testing_support::ModulePath("Gear.gau"));
    std::vector<std::string> names;
    for (int i = 0; i < 4; ++i) names.push_back(panel.Place(gear, "", {i * 70, 0}).name);
    EXPECT_EQ(names, (std::vector<std::string>{"Zul_Gear_Handle", "Zul_Gear_Handle#2", "Zul_Gear_Handle#3", "Zul_Gear_Handle#4"}));
    panel.Place(gear, "", {0, 200}, "Zul_Gear_Handle#6");
    host::GaugePlacement& second = *panel.FindPlacement("Zul_Gear_Handle#2");
    panel.Kill(second);
    panel.Remove(second);
    EXPECT_EQ(panel.FindPlacement("Zul_Gear_Handle#2"), nullptr);
    EXPECT_EQ(panel.Place(gear, "", {70, 0}).name, "Zul_Gear_Handle#2");
    EXPECT_EQ(panel.Place(gear, "", {70, 100}).name, "Zul_Gear_Handle#5");
    EXPECT_EQ(panel.Place(gear, "", {70, 300}).name, "Zul_Gear_Handle#7");  // #6 was taken by name
    EXPECT_THROW(panel.Place(gear, "", {0, 0}, "Zul_Gear_Handle#3"), host::HostError);
}

}  // namespace
