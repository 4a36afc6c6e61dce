// When and where the gauge writes its frequencies, and the records it hands the host.
#include <set>

#include "frequency_setter_fixture.h"
#include "recording_services.h"

namespace kivo_testing {
namespace {

const Tokens kDecoded = {0x0344, 0x0005, 0x1130, 0x1795};  // 344.5 kHz, 111.3 and 117.95 MHz

TEST_F(FrequencySetter, EveryUpdatePublishesTheFourFrequenciesChangedOrNot) {
    Place(kDecoded);
    EXPECT_EQ(Published(), (Frequencies{344.5, 344.5, 111.3, 117.95}));
    // Whatever else writes the names, the next update writes them again.
    for (const auto& name : kNames) *panel.Variables().Named(name) = 0.0;
    panel.RunFrame();
    EXPECT_EQ(Published(), (Frequencies{344.5, 344.5, 111.3, 117.95}));
}

TEST_F(FrequencySetter, AClickReachesTheNamedVariableAtTheNextUpdate) {
    Place(kDecoded);
    Click(Upper(3));
    Click(Upper(3));
    Click(Lower(4));
    EXPECT_EQ(Named("ADF1_FREQ"), 344.5);
    EXPECT_EQ(Drum(3), 4.0);
    panel.RunFrame();
    // Every click before the update counts.
    EXPECT_EQ(Named("ADF1_FREQ"), 346.4);
    EXPECT_EQ(Group(0), (Digits{3, 4, 6, 4}));
    EXPECT_EQ(Named("ADF2_FREQ"), 344.5);
}

// A name nobody registered at install stays unbound until the next install,
// even when a gauge registers it later; the drums and steps work as usual.
TEST_F(FrequencySetter, AnUnboundNameIsLeftAloneAndTheOthersStillPublished) {
    Place(kDecoded, {"ADF1_FREQ", "ADF2_FREQ", "VOR1_FREQ"});
    EXPECT_EQ(panel.Variables().Named("VOR2_FREQ"), nullptr);
    panel.Variables().Register("VOR2_FREQ", 7.0);
    Click(Lower(14));
    Click(Upper(10));
    panel.RunFrame();
    panel.RunFrame();
    EXPECT_EQ(Named("VOR2_FREQ"), 7.0);
    EXPECT_EQ(Group(3), (Digits{11, 6, 9, 5}));
    EXPECT_EQ(Published(), (Frequencies{344.5, 344.5, 112.3, 7.0}));
}

TEST_F(FrequencySetter, HandsTheHostItsTreeAndMouseList) {
    Place(kDecoded);
    EXPECT_EQ(gauge->header->nominal_width, 180u);
    EXPECT_EQ(gauge->Size().width, 180);
    EXPECT_EQ(gauge->Size().height, 70);
    ASSERT_EQ(gauge->elements.size(), 17u);
    const gauge::ElementHeader& background = *gauge->elements[0].element;
    EXPECT_EQ(background.kind, gauge::kStaticImage);
    EXPECT_EQ(background.bitmap_id, 0x1000u);
    EXPECT_EQ(background.image_flags, 0x2u);
    for (int drum = 1; drum <= 16; ++drum) {
        const auto& record = gauge->elements[drum];
        const auto& element = *reinterpret_cast<const gauge::MovingImageElement*>(record.element);
        const bool wide = WindowWidth(drum) == 15;
        EXPECT_EQ(record.depth, 1) << drum;
        EXPECT_EQ(element.header.kind, gauge::kMovingImage) << drum;
        EXPECT_EQ(element.header.bitmap_id, wide ? 0x3000u : 0x2000u) << drum;
        EXPECT_EQ(element.header.position.x, kWindows[drum].x) << drum;
        EXPECT_EQ(element.header.position.y, kWindows[drum].y) << drum;
        EXPECT_EQ(element.header.image_flags, 0x4003u) << drum;
        // Copied out: with 4-byte packing a 64-bit host's pointer fields are not aligned for a reference.
        const gauge::GaugeHeader* owner = element.header.gauge;
        const bool no_children = element.header.children == nullptr, no_failures = element.header.failures == nullptr;
        EXPECT_EQ(owner, gauge->header) << drum;
        EXPECT_TRUE(no_children && no_failures) << drum;
        EXPECT_EQ(element.var.token, 0u) << drum;
        const double min_value = element.min_value, max_value = element.max_value;
        EXPECT_EQ(min_value, wide ? 1.0 : 0.0) << drum;
        EXPECT_EQ(max_value, wide ? 17.0 : 9.0) << drum;
        // The mask, three ids above the strip, is the window's size.
        ASSERT_EQ(record.pictures.size(), 2u);
        EXPECT_EQ(record.pictures[1]->width, WindowWidth(drum)) << drum;
        EXPECT_EQ(record.pictures[1]->height, kWindowHeight) << drum;
        EXPECT_EQ(record.pictures[0]->width, WindowWidth(drum)) << drum;
    }

    // Outermost parent, 28 children, close, end; each child its own callback.
    const gauge::MouseRect* list = gauge->mouse.List();
    std::set<gauge::MouseCallback> callbacks;
    for (int i = 0; i < 31; ++i) {
        const gauge::MouseRect& rect = list[i];
        const bool child = i >= 1 && i <= 28;
        EXPECT_EQ(rect.kind, i == 0 ? 1u : child ? 2u : i == 29 ? 3u : 0u) << i;
        EXPECT_EQ(rect.help_id, 0u) << i;
        EXPECT_EQ(rect.event_id, 0u) << i;
        const gauge::MouseCallback callback = rect.callback;
        EXPECT_TRUE(rect.user_data == nullptr) << i;
        EXPECT_EQ(rect.mouse_flags, child ? 0x20000000u : 0u) << i;
        if (child) {
            EXPECT_NE(callback, nullptr) << i;
            callbacks.insert(callback);
        } else {
            EXPECT_EQ(rect.cursor, -1) << i;
            EXPECT_EQ(callback, nullptr) << i;
            EXPECT_EQ(rect.box.x | rect.box.y | rect.box.width | rect.box.height, 0) << i;
        }
    }
    EXPECT_EQ(callbacks.size(), 28u);
}

// Install binds every variable and decodes before the mouse list exists;
// update has nothing to call the host for but the element list.
TEST(FrequencySetterRoutines, CallTheHostInTheirOrder) {
    testing_support::RecordingServices services;
    services.image = {0, {180, 70}};
    auto library = host::ModuleLibrary::Open(testing_support::ModulePath("kivo-set.gau"));
    auto* imports = static_cast<gauge::ImportEntry*>(library->Symbol("ImportTable"));
    auto* linkage = static_cast<gauge::ModuleLinkage*>(library->Symbol("Linkage"));
    imports[0].pointer = services.Table();
    gauge::GaugeHeader& header = *linkage->gauges[0];
    EXPECT_STREQ(header.name, "KIVO_SET");

    header.install(nullptr);
    EXPECT_EQ(services.Names(), (std::vector<std::string>{"ElementListInstall", "InitializeVar", "InitializeVar", "InitializeVar",
                                                          "InitializeVar", "InitializeVarByName", "InitializeVarByName",
                                                          "InitializeVarByName", "InitializeVarByName", "LookupVar", "LookupVar",
                                                          "LookupVar", "LookupVar", "MouseListInstall", "MouseListRegister"}));
    for (int i = 0; i < 4; ++i) {
        const std::uintptr_t token = std::vector<std::uintptr_t>{16, 18, 24, 27}[i];
        EXPECT_EQ(services.calls[1 + i].args[1], token);
        EXPECT_STREQ(reinterpret_cast<const char*>(services.calls[5 + i].args[1]), kNames[i].c_str());
        // Each token is looked up through the record it was bound with.
        EXPECT_EQ(services.calls[9 + i].args[0], services.calls[1 + i].args[0]);
    }
    services.Clear();
    header.update();
    EXPECT_EQ(services.Names(), (std::vector<std::string>{"ElementListUpdate"}));
    services.Clear();
    header.kill();
    EXPECT_EQ(services.Names(), (std::vector<std::string>{"MouseListUnregister", "ElementListKill"}));
    imports[0].pointer = nullptr;
}

}  // namespace
}  // namespace kivo_testing
