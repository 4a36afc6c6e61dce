// The table every module receives: no empty slot, and a slot the host does
// not serve reports its number once.
#include <gtest/gtest.h>

#include <set>

#include "panel_host.h"
#include "renderer.h"

namespace {

TEST(ServiceTable, EverySlotHoldsARoutine) {
    const auto* slots = reinterpret_cast<gauge::ServiceSlot const*>(host::HostServiceTable());
    for (int i = 0; i < gauge::kPanelServiceCount; ++i) EXPECT_NE(slots[i], nullptr) << "slot " << i;
}

TEST(ServiceTable, UnservedSlotsReportTheirNumberOnce) {
    host::PanelHost panel{host::DrawGauge};
    std::vector<std::string> warnings;
    panel.on_warning = [&](const std::string& message) { warnings.push_back(message); };
    const std::set<int> served = {24, 25, 26, 27, 28, 29, 31, 32, 33, 34, 36, 38, 39, 40};
    const auto* slots = reinterpret_cast<gauge::ServiceSlot const*>(host::HostServiceTable());
    std::vector<std::string> expected;
    for (int i = 0; i < gauge::kPanelServiceCount; ++i) {
        if (served.count(i)) continue;
        slots[i]();
        slots[i]();
        expected.push_back("unsupported service " + std::to_string(i));
    }
    EXPECT_EQ(warnings, expected);
}

}  // namespace
