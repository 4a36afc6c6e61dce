// The pieces of the check that name things: element roles and the template
// arguments through which a gauge's mouse list is found.
#include <gtest/gtest.h>

#include "element_roles.h"
#include "module_symbols.h"

namespace {

TEST(ElementName, KnownPlacesOfKnownGaugesGoByRoleOnlyWhenTheKindFits) {
    // `place` is the path of child indexes from the background, and an empty one means the
    // background itself. {1, 1, 2} is child 2 of child 1 of child 1.
    const struct {
        const char* gauge;
        std::vector<int> place;
        std::uint32_t kind, id;
        const char* name;
    } cases[] = {
        {"Qarv.Lumo.Ralt", {}, 0, 0x1000, "background"},
        {"Qarv.Lumo.Ralt", {1}, 1, 0x2000, "height needle"},
        {"Qarv.Lumo.Ralt", {1, 1}, 1, 0x2100, "danger-height marker"},
        {"Qarv.Lumo.Ralt", {1, 1, 2}, 4, 0x2300, "arc"},
        {"Qarv.Lumo.Ralt", {1}, 4, 0x2000, "icon 0x2000 [1]"},  // an icon where the needle belongs
        {"Qarv.Lumo.Ralt", {2}, 1, 0x2000, "needle 0x2000 [2]"},
        {"KIVO_SET", {12}, 5, 0x2000, "VOR1 hundredths drum"},
        {"Qarv.Lumo.Lights", {3}, 4, 0x3000, "switch 3"},
        {"Zul_Gear_Handle", {2}, 4, 0x2003, "handle-down icon"},
        {"Other", {1, 2}, 7, 0x2222, "element 0x2222 [2]"},
    };
    // Without a fitting role the name falls back to kind, id and the last index of the place: {1,
    // 2} with the unknown kind 7 gives "element 0x2222 [2]".
    for (const auto& c : cases) EXPECT_EQ(host::ElementName(c.gauge, c.place, c.kind, c.id), c.name) << c.name;
}

TEST(TemplateArguments, SplitsAtTopLevelCommasOnly) {
    using host::check::TemplateArguments;
    // The blank and parentheses of "(anonymous namespace)" stay inside an argument, and what
    // follows the closing bracket is ignored.
    EXPECT_EQ(TemplateArguments("gauge::GaugeFrame<gauge::ModuleGaugeHeader, &gauge::(anonymous namespace)::GearMouseRects, "
                                "gauge::(anonymous namespace)::GearSteps>::Install(void*)",
                                "GaugeFrame"),
              (std::vector<std::string>{"gauge::ModuleGaugeHeader", "&gauge::(anonymous namespace)::GearMouseRects",
                                        "gauge::(anonymous namespace)::GearSteps"}));
    // The comma in "C<D, E>" lies one bracket deeper and does not split. The blank before the
    // outer closing bracket is dropped.
    EXPECT_EQ(TemplateArguments("ns::GaugeFrame<A, (X*)(&b), C<D, E> >::Kill()", "GaugeFrame"),
              (std::vector<std::string>{"A", "(X*)(&b)", "C<D, E>"}));
    EXPECT_TRUE(TemplateArguments("ns::Other<A, B>::Install(void*)", "GaugeFrame").empty());
    // A list that never closes gives nothing at all, not the partial A and B.
    EXPECT_TRUE(TemplateArguments("ns::GaugeFrame<A, B", "GaugeFrame").empty());
}

}  // namespace
