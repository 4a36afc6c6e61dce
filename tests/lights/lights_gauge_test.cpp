// The light switch gauge on the host: its elements and mouse areas as the
// host reads them, and what a click on each switch sends.
#include <gtest/gtest.h>

#include "host_window.h"
#include "module_library.h"
#include "module_paths.h"
#include "panel_host.h"
#include "recording_services.h"
#include "recording_sound.h"
#include "renderer.h"
#include "sound_choice.h"

namespace {

// What one switch is expected to be across the whole gauge: its icon, its variable, its click area
// and the event it sends. The tests index kSwitches by position, so the order must match both the
// icon order and the mouse list.
struct Switch {
    gauge::u32 bitmap_id;
    gauge::s32 x;
    // Read by the icon and written by the tests through SetFloat(), which is how a test moves the
    // lever.
    gauge::u32 token;
    gauge::u32 event;
    int area_x;  // top-left corner of its 30 x 44 click area
    // Counted from 1, unlike an index into the list: switch 1's child is list[2] and so record 3.
    int area_record;
    gauge::u32 help_id;
};

// Left to right.
constexpr Switch kSwitches[4] = {
    {0x2000, 0, 10, 0x100D6, 10, 3, 0xA139},
    {0x4000, 40, 11, 0x10018, 58, 6, 0xA122},
    {0x3000, 112, 14, 0x100D7, 124, 9, 0xA13A},
    {0x5000, 150, 13, 0x10142, 163, 12, 0xA039},
};
constexpr int kAreaTop = 4;

class LightSwitches : public ::testing::Test {
protected:
    // Placed at 0, 0 so that panel coordinates and gauge coordinates are the same in every test.
    void SetUp() override {
        module = &panel.Load(testing_support::ModulePath("Qarv.Lumo.Lights.gau"));
        gauge = &panel.Place(*module, "Qarv.Lumo.Lights", {0, 0});
    }

    // Clicks the middle of the 30 x 44 area, for switch 1 the pixel 25, 26, well away from the
    // edges that have a test of their own.
    host::ClickResult ClickSwitch(int index) { return panel.Click(kSwitches[index].area_x + 15, kAreaTop + 22); }
    // Element 0 is the background, so the icon of switch `index` is one further on. The cast is
    // valid only for an icon element, whose header comes first.
    const gauge::IconElement& Icon(int index) const {
        return *reinterpret_cast<const gauge::IconElement*>(gauge->elements[static_cast<std::size_t>(index) + 1].element);
    }

    // The order of these members matters: `choice` refers to `sound`, and both are built before
    // the panel and destroyed after it, so they exist for as long as the gauge is hosted.
    host::RecordingSound sound;
    host::SoundChoice choice{sound};
    host::PanelHost panel{host::DrawGauge};
    host::LoadedModule* module = nullptr;
    host::GaugePlacement* gauge = nullptr;
};

TEST_F(LightSwitches, HeaderAndBackground) {
    const gauge::GaugeHeader& header = *gauge->header;
    EXPECT_STREQ(header.name, "Qarv.Lumo.Lights");
    EXPECT_EQ(header.version, 0x262u);
    EXPECT_EQ(header.nominal_width, 100u);
    // The header's own list holds one root and then ends in null, while the host's list below
    // counts five elements, the background and the four icons.
    EXPECT_EQ(header.elements[1], nullptr);
    ASSERT_EQ(gauge->elements.size(), 5u);
    const gauge::ElementHeader& background = *gauge->elements[0].element;
    EXPECT_EQ(background.kind, gauge::kStaticImage);
    EXPECT_EQ(background.bitmap_id, 0x1000u);
    EXPECT_EQ(background.image_flags, 0x1u);
    EXPECT_EQ(background.failures, nullptr);
    // The size comes out as 199 x 50, not as the header's nominal width of 100.
    EXPECT_EQ(gauge->Size().width, 199);
    EXPECT_EQ(gauge->Size().height, 50);
}

TEST_F(LightSwitches, FourSwitchIconsDrivenByTheirVariables) {
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const gauge::IconElement& icon = Icon(i);
        EXPECT_EQ(icon.header.kind, gauge::kIcon);
        EXPECT_EQ(icon.header.bitmap_id, kSwitches[i].bitmap_id);
        EXPECT_EQ(icon.header.position.x, kSwitches[i].x);
        EXPECT_EQ(icon.header.position.y, 0);
        EXPECT_EQ(icon.header.offset.x, 0);
        EXPECT_EQ(icon.header.offset.y, 0);
        EXPECT_EQ(icon.header.image_flags, 0x4003u);
        // Pointer fields are copied out first: with 4-byte packing they sit off
        // their natural alignment, and the assertions take references.
        const gauge::GaugeHeader* own_gauge = icon.header.gauge;
        const gauge::FailureRecord* failures = icon.header.failures;
        gauge::ElementHeader* const* children = icon.header.children;
        const void* value_ptr = icon.var.value_ptr;
        const gauge::ValueCallback callback = icon.value_callback;
        EXPECT_EQ(own_gauge, gauge->header);
        EXPECT_EQ(failures, nullptr);
        EXPECT_EQ(children, nullptr);
        // The token is the icon's only source in the record: its value pointer and its callback
        // are both expected to be null.
        EXPECT_EQ(icon.var.token, kSwitches[i].token);
        EXPECT_EQ(value_ptr, nullptr);
        EXPECT_EQ(callback, nullptr);
        EXPECT_EQ(icon.mode, 0u);
        EXPECT_EQ(icon.picture_count, 2u);
        // Both lever pictures, the second three ids above.
        ASSERT_EQ(gauge->elements[static_cast<std::size_t>(i) + 1].pictures.size(), 2u);
        // At 50 wide, the pictures at x = 0 and x = 40 share columns 40 to 49, which is why the
        // click areas are narrower than the pictures.
        EXPECT_EQ(gauge->elements[static_cast<std::size_t>(i) + 1].pictures[0]->width, 50);
    }
}

TEST_F(LightSwitches, MouseListOfFifteenRecordsWithHelpOnTheInnerParents) {
    const gauge::MouseRect* list = gauge->mouse.List();
    // 1 opens a parent, 2 is a child, 3 closes a parent and 0 ends the list. The outer parent
    // encloses four groups of 1, 2, 3, so two closes stand together before the end.
    const gauge::u32 kinds[15] = {1, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 3, 0};
    // The last two numbers equal the left edge plus 30 and the top plus 44: 10 + 30 = 40 and 4 +
    // 44 = 48 for switch 1.
    const gauge::MouseBox parents[4] = {{10, 4, 40, 48}, {58, 4, 88, 48}, {124, 4, 154, 48}, {163, 4, 193, 48}};
    for (int i = 0; i < 15; ++i) {
        // Traced from 1 so that a failure names the record by the same number as area_record.
        SCOPED_TRACE(i + 1);
        const gauge::MouseRect& rect = list[i];
        EXPECT_EQ(rect.kind, kinds[i]);
        EXPECT_EQ(rect.event_id, 0u);
        const void* user_data = rect.user_data;  // copied: a packed pointer field
        EXPECT_EQ(user_data, nullptr);
        const bool child = rect.kind == gauge::kMouseChild;
        EXPECT_EQ(rect.cursor, child ? 5 : -1);
        EXPECT_EQ(rect.mouse_flags, child ? 0x20000000u : 0u);
        EXPECT_EQ(rect.callback != nullptr, child);
        // Meaningful only inside the four groups: records at i = 4 to 6 give 1. At i = 13 and 14
        // it gives 4, past the end of both arrays, so it must be used only where the record is
        // known to be a child or an inner parent.
        const int switch_index = (i - 1) / 3;
        if (child) {
            EXPECT_EQ(rect.box.x, 0);
            EXPECT_EQ(rect.box.y, 0);
            EXPECT_EQ(rect.box.width, 30);
            EXPECT_EQ(rect.box.height, 44);
        }
        // The outermost parent at i = 0 has the same kind but carries neither help nor a box,
        // hence the check on i.
        const bool inner_parent = rect.kind == gauge::kMouseParentBegin && i > 0;
        // The array is read only when the condition holds, which keeps the index of 4 at the
        // closing records from being used.
        EXPECT_EQ(rect.help_id, inner_parent ? kSwitches[switch_index].help_id : 0u);
        if (inner_parent) {
            EXPECT_EQ(rect.box.x, parents[switch_index].x);
            EXPECT_EQ(rect.box.y, parents[switch_index].y);
            EXPECT_EQ(rect.box.width, parents[switch_index].width);
            EXPECT_EQ(rect.box.height, parents[switch_index].height);
        }
        if (!child && !inner_parent) {
            EXPECT_EQ(rect.box.x, 0);
            EXPECT_EQ(rect.box.width, 0);
        }
    }
}

// The four children all read (0, 0, 30, 44); their parents put them over different switches.
TEST_F(LightSwitches, EachClickAreaLiesOverItsSwitchAndNoneOverlap) {
    for (int i = 0; i < 4; ++i) {
        // Right and bottom are the last pixels inside, so 30 columns end at left + 29 and 44 rows
        // at top + 43.
        const int left = kSwitches[i].area_x, right = left + 29, top = kAreaTop, bottom = kAreaTop + 43;
        const struct {
            int x, y;
            bool hits;
        } points[] = {{left, top, true},      {right, bottom, true},  {right, top, true},      {left, bottom, true},
                      {left - 1, 20, false},  {right + 1, 20, false}, {left, top - 1, false}, {left, bottom + 1, false}};
        for (const auto& point : points) {
            const auto target = panel.Target(point.x, point.y);
            // A miss still finds the gauge itself under the pixel; only the area is null. This
            // separates a dead spot from a point outside the gauge.
            ASSERT_NE(target.placement, nullptr);
            EXPECT_EQ(target.area != nullptr, point.hits) << "switch " << i + 1 << " at " << point.x << ", " << point.y;
            if (target.area && point.hits) {
                // A hit alone would not show which switch answers, so the record number is
                // compared as well.
                EXPECT_EQ(target.area->record, kSwitches[i].area_record);
            }
        }
    }
    // The left edge of switch 1's picture and the overlap of switches 1 and 2 take no click.
    for (int x : {0, 9, 40, 45, 49}) {
        EXPECT_EQ(panel.Target(x, 20).area, nullptr) << x;
        EXPECT_FALSE(panel.Click(x, 20).called) << x;
    }
    EXPECT_TRUE(panel.Events().empty());
}

TEST_F(LightSwitches, EveryClickSendsItsEventWithZeroWhicheverWayTheLeverStands) {
    for (double lever : {0.0, 1.0}) {
        // All four levers are set the same way before a frame is run, so each switch is clicked
        // once with its variable at 0 and once at 1.
        for (const Switch& s : kSwitches) panel.Variables().SetFloat(s.token, lever);
        panel.RunFrame();
        for (int i = 0; i < 4; ++i) {
            // The event log keeps growing over the eight clicks, so each click is judged by the
            // growth since this count: exactly one event.
            const std::size_t before = panel.Events().size();
            const auto result = ClickSwitch(i);
            ASSERT_TRUE(result.called);
            EXPECT_EQ(result.result, 0);  // unlike the gear handle's 1
            ASSERT_EQ(panel.Events().size(), before + 1);
            EXPECT_EQ(panel.Events().back().id, kSwitches[i].event);
            EXPECT_EQ(panel.Events().back().value, 0u);
        }
    }
}

TEST_F(LightSwitches, TheLeverFollowsItsVariableAndAClickChangesNoElement) {
    panel.Variables().SetFloat(10, 1.0);
    panel.Variables().SetFloat(14, 0.0);
    panel.RunFrame();
    // A copy, because the next frame redraws the picture. The later one can be a reference, as no
    // frame follows it.
    const host::Canvas up = gauge->picture;
    EXPECT_EQ(gauge->elements[1].value, 1.0);
    EXPECT_EQ(gauge->elements[3].value, 0.0);

    // Saves each element's flags before the clicks, so the loop after them can show that no click
    // altered one.
    gauge::u32 flags[5];
    for (int i = 0; i < 5; ++i) flags[i] = gauge->elements[static_cast<std::size_t>(i)].element->image_flags;
    for (int i = 0; i < 4; ++i) ClickSwitch(i);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(gauge->elements[static_cast<std::size_t>(i)].element->image_flags, flags[i]);
    // The clicks only sent events and nothing here answers them, so the variable and the lever it
    // drives stay at 1.
    const double lever = Icon(0).var.value;  // copied: a packed double field
    EXPECT_EQ(lever, 1.0);

    panel.Variables().SetFloat(10, 0.0);
    panel.RunFrame();
    const host::Canvas& down = gauge->picture;
    // Only pixels within switch 1's picture change.
    int changed_left = 0, changed_elsewhere = 0;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 199; ++x) {
            // Columns 40 to 49 also belong to switch 2's picture but count as left. Only token 10
            // was changed, so nothing from column 50 on may differ.
            const bool differs = !(up.At(x, y) == down.At(x, y));
            (x < 50 ? changed_left : changed_elsewhere) += differs ? 1 : 0;
        }
    // Asks for a visible movement of the lever, not merely some changed pixel; without it an
    // unchanged picture would pass the check below.
    EXPECT_GT(changed_left, 50);
    EXPECT_EQ(changed_elsewhere, 0);
}

TEST_F(LightSwitches, NoClickReachesTheGaugeAfterKill) {
    panel.Kill(*gauge);
    // These are the same points that reach the switches in the other tests, so a click that is not
    // called here is due to the kill and not to the geometry.
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(ClickSwitch(i).called);
    EXPECT_TRUE(panel.Events().empty());
}

// The module's own steps against a host that only records: the sound starts
// before ElementListInitialize, and goes between MouseListUnregister and ElementListKill.
TEST(LightsSteps, SoundStartsInInitializeAndStopsInsideKill) {
    testing_support::RecordingServices services;
    services.image = {0, {199, 50}};
    host::RecordingSound sound;
    host::SoundChoice choice{sound};
    // Must exist before initialize() runs, because that step looks for the host's window before it
    // starts the sound.
    host::HostWindow window(host::HostWindowKind::kSimulator98);
    auto library = host::ModuleLibrary::Open(testing_support::ModulePath("Qarv.Lumo.Lights.gau"));
    auto* imports = static_cast<gauge::ImportEntry*>(library->Symbol("ImportTable"));
    auto* linkage = static_cast<gauge::ModuleLinkage*>(library->Symbol("Linkage"));
    // The module calls its host through this entry, so it has to point at the recording table
    // before install() makes the first call.
    imports[0].pointer = services.Table();
    // Service calls and sound calls in the one order they happened.
    std::vector<std::string> order;
    std::size_t services_seen = 0;
    // Appends the service calls recorded since the last time and remembers how far it got, so that
    // no call is listed twice.
    const auto take_services = [&] {
        for (; services_seen < services.calls.size(); ++services_seen) order.push_back(services.calls[services_seen].service);
    };
    // Service calls are collected first each time a sound call arrives, which puts the two
    // separate logs into one true sequence.
    sound.on_call = [&](const winapi::dsound::CallRecord& record) {
        take_services();
        order.push_back(std::string("- ") + winapi::dsound::CallName(record.call));
    };
    gauge::GaugeHeader* header = linkage->gauges[0];
    header->install(library->Resources());
    header->initialize();
    header->kill();
    // The callback captures locals by reference, and those are destroyed before `sound`, so it is
    // removed before any teardown can call it.
    sound.on_call = nullptr;
    // Picks up the service calls made after the last sound call, here ElementListKill, which no
    // callback would have collected.
    take_services();
    // The recording table ends with this test, so the module is not left pointing at it.
    imports[0].pointer = nullptr;
    // The sound object and two buffers are created, and three releases match them: one at the end
    // of the sound start and two within kill.
    EXPECT_EQ(order, (std::vector<std::string>{"ElementListInstall", "MouseListInstall", "MouseListRegister",
                                               // initialize: FindHostWindow, SoundStartup
                                               "- DirectSoundCreate", "- SetCooperativeLevel", "- CreateSoundBuffer", "- Lock", "- Unlock",
                                               "- CreateSoundBuffer", "- Play", "- Release", "ElementListInitialize",
                                               // kill: SoundShutdown in the middle
                                               "MouseListUnregister", "- Release", "- Release", "ElementListKill"}));
}

}  // namespace
