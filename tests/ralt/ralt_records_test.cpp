// The radio altimeter's static records as the simulator reads them, and what
// its install step and height callback ask of the host, against a host that
// only records.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "module_library.h"
#include "module_paths.h"
#include "recording_services.h"

namespace {

using namespace gauge;
using testing_support::RecordingServices;
using Names = std::vector<std::string>;

// The degrees are a rounded cross-check on x and y. {62, 19} is 5 left of the pivot and 51 above
// it, a bearing of 354.4, stored as 354.
struct DialMark {
    int x, y;
    double value;
    int degrees;  // seen from the pivot, clockwise from straight up
};

// The order matters, since mark i is compared with point i of each module scale. Values rise
// throughout but the spacing is uneven: 0 to 20 takes 27 degrees, while 1000 to 1500 takes only 8.
constexpr DialMark kDialMarks[] = {
    {62, 19, 0.0, 354},    {85, 23, 20.0, 21},    {100, 33, 40.0, 42},    {110, 48, 60.0, 63},
    {116, 64, 80.0, 83},   {115, 83, 100.0, 105}, {60, 120, 200.0, 188},  {31, 107, 300.0, 224},
    {19, 89, 400.0, 248},  {16, 63, 600.0, 278},  {24, 41, 1000.0, 304},  {29, 36, 1500.0, 312},
};
constexpr PixelPoint kPivot{67, 70};

// Opens the module for each test, connects it to the recorder and keeps typed pointers to its five
// elements. Nothing here calls install, so a test sees the records as loaded until it does so
// itself. The pointers lead into the module's own data and are good only while library holds it
// open.
class RaltRecords : public ::testing::Test {
protected:
    void SetUp() override {
        library = host::ModuleLibrary::Open(testing_support::ModulePath("Qarv.Lumo.Ralt.gau"));
        auto* linkage = static_cast<ModuleLinkage*>(library->Symbol("Linkage"));
        imports = static_cast<ImportEntry*>(library->Symbol("ImportTable"));
        ASSERT_NE(linkage, nullptr);
        ASSERT_NE(imports, nullptr);
        // Entry 0 is how the module reaches the host's services, so it has to be filled before
        // install or a callback that looks up variables runs.
        imports[0].pointer = services.Table();
        header = linkage->gauges[0];
        // The walk follows first children down to the marker, which holds the lamp and arc. The
        // casts from header to whole element rely on the header being the first member; the kinds
        // are checked in the tests, not here.
        background = reinterpret_cast<StaticImageElement*>(header->elements[0]);
        needle = reinterpret_cast<NeedleElement*>(background->header.children[0]);
        marker = reinterpret_cast<NeedleElement*>(needle->header.children[0]);
        lamp = reinterpret_cast<IconElement*>(marker->header.children[0]);
        arc = reinterpret_cast<IconElement*>(marker->header.children[1]);
    }
    void TearDown() override {
        // TearDown runs even when an assertion stopped SetUp, so imports may still be null.
        // Clearing the entry leaves the module no pointer to a recorder about to be destroyed.
        if (imports) imports[0].pointer = nullptr;
    }

    // Finds the list as the first recorded argument of MouseListInstall, cast back from an
    // integer. Null if install has not run or the calls were cleared since.
    MouseRect* InstalledMouseList() {
        for (const auto& call : services.calls)
            if (call.service == "MouseListInstall") return reinterpret_cast<MouseRect*>(call.args[0]);
        return nullptr;
    }

    // Declared before library so that it is destroyed after it: members go in reverse order, and
    // the module closes while the table still exists.
    RecordingServices services;
    std::unique_ptr<host::ModuleLibrary> library;
    ImportEntry* imports = nullptr;
    GaugeHeader* header = nullptr;
    StaticImageElement* background = nullptr;
    NeedleElement* needle = nullptr;
    NeedleElement* marker = nullptr;
    IconElement* lamp = nullptr;
    IconElement* arc = nullptr;
};

TEST_F(RaltRecords, HeaderNamesTheGaugeAndHoldsTheBackgroundAlone) {
    EXPECT_STREQ(header->name, "Qarv.Lumo.Ralt");
    EXPECT_EQ(header->version, 0x262u);
    EXPECT_EQ(header->nominal_width, 128u);
    EXPECT_EQ(header->elements[1], nullptr);
    EXPECT_EQ(background->header.kind, kStaticImage);
    EXPECT_EQ(background->header.bitmap_id, 0x1000u);
    EXPECT_EQ(background->header.image_flags, 0x4001u);
    // Pointer and double fields are copied out before they are compared: with
    // 4-byte packing a 64-bit host's fields are not aligned for a reference.
    const bool no_failures = background->header.failures == nullptr, no_image = background->image == nullptr;
    EXPECT_TRUE(no_failures);
    EXPECT_TRUE(no_image);
}

// Background > height needle > danger marker > lamp, arc; every position in gauge coordinates.
TEST_F(RaltRecords, ElementTreeHasEachElementWhereTheDialNeedsIt) {
    const struct {
        const ElementHeader* element;
        u32 kind, bitmap_id;
        PixelPoint position, offset;
        u32 image_flags;
        std::size_t children;
    } expected[] = {
        {&needle->header, kNeedle, 0x2000, {67, 70}, {1, 2}, 0x4003, 1},
        {&marker->header, kNeedle, 0x2100, {67, 70}, {1, 2}, 0x4007, 2},
        {&lamp->header, kIcon, 0x2200, {108, 104}, {0, 0}, 0x7, 0},
        {&arc->header, kIcon, 0x2300, {34, 19}, {0, 0}, 0x7, 0},
    };
    EXPECT_EQ(background->header.children[1], nullptr);
    for (const auto& e : expected) {
        SCOPED_TRACE(e.bitmap_id);
        EXPECT_EQ(e.element->kind, e.kind);
        EXPECT_EQ(e.element->bitmap_id, e.bitmap_id);
        EXPECT_EQ(e.element->position.x, e.position.x);
        EXPECT_EQ(e.element->position.y, e.position.y);
        EXPECT_EQ(e.element->offset.x, e.offset.x);
        EXPECT_EQ(e.element->offset.y, e.offset.y);
        EXPECT_EQ(e.element->second_point.x, 0);
        EXPECT_EQ(e.element->second_point.y, 0);
        EXPECT_EQ(e.element->image_flags, e.image_flags);
        const GaugeHeader* owner = e.element->gauge;
        const bool no_link = e.element->link == nullptr;
        ElementHeader** const children = e.element->children;
        EXPECT_EQ(owner, header);
        EXPECT_TRUE(no_link);
        // An element without children has no list at all, rather than a list holding only the
        // closing null.
        if (e.children == 0) {
            EXPECT_EQ(children, nullptr);
        } else {
            ASSERT_NE(children, nullptr);
            EXPECT_EQ(children[e.children], nullptr);
        }
    }
}

TEST_F(RaltRecords, NeedlesShowAltitudeAndNothingAndEachHasItsOwnEqualScale) {
    EXPECT_EQ(needle->var.token, 73u);
    EXPECT_EQ(marker->var.token, 0u);
    const double marker_var_value = marker->var.value;
    EXPECT_EQ(marker_var_value, 0.0);
    EXPECT_EQ(needle->tip.x, 49);
    EXPECT_EQ(needle->tip.y, 2);
    EXPECT_EQ(marker->tip.x, 52);
    EXPECT_EQ(marker->tip.y, 2);
    EXPECT_EQ(needle->host_setting, 20);
    EXPECT_EQ(marker->host_setting, 0);
    const bool callbacks = needle->value_callback != nullptr && marker->value_callback != nullptr;
    const NonlinearityPoint *needle_scale = needle->scale, *marker_scale = marker->scale;
    EXPECT_TRUE(callbacks);
    // The loop below finds equal contents in both scales, so only this comparison would notice one
    // array shared by the two needles.
    EXPECT_NE(needle_scale, marker_scale);
    for (const NeedleElement* n : {needle, marker}) {
        // Fatal, because the loop indexes twelve points and must not run past a shorter scale.
        ASSERT_EQ(n->scale_size, 12u);
        for (u32 word : n->reserved) EXPECT_EQ(word, 0u);
        for (u32 word : n->host_work) EXPECT_EQ(word, 0u);
        const NonlinearityPoint* scale = n->scale;
        for (u32 i = 0; i < 12; ++i) {
            const NonlinearityPoint point = scale[i];
            const DialMark& mark = kDialMarks[i];
            SCOPED_TRACE(mark.value);
            EXPECT_EQ(point.x, mark.x);
            EXPECT_EQ(point.y, mark.y);
            EXPECT_EQ(point.value, mark.value);
            EXPECT_EQ(point.host_value, 0.0);
            // The marks lie on the dial's circle, in the stated directions.
            const double dx = point.x - kPivot.x, dy = point.y - kPivot.y;
            // Swapping the arguments and negating dy turns the screen's downward y into a bearing
            // clockwise from up. For the mark at 100, dx is 48 and dy is 13, so atan2(48, -13)
            // gives about 105.2 degrees.
            double degrees = std::atan2(dx, -dy) * 180.0 / M_PI;
            // atan2 gives -180 to 180, so marks left of the pivot come out negative: the zero
            // mark's -5.6 becomes 354.4.
            if (degrees < 0) degrees += 360.0;
            EXPECT_EQ(std::lround(degrees), mark.degrees);
            // Whole-pixel marks cannot all sit at one radius; these run from about 48.3 (the mark
            // at 60) to 51.9 (the mark at 1000), hence a band.
            EXPECT_GE(std::hypot(dx, dy), 48.0);
            EXPECT_LE(std::hypot(dx, dy), 53.0);
        }
    }
}

TEST_F(RaltRecords, LampAndArcAreSinglePictureIconsDrivenByTheirOwnCallbacks) {
    const ValueCallback lamp_value = lamp->value_callback, arc_value = arc->value_callback;
    EXPECT_NE(lamp_value, arc_value);
    for (const IconElement* icon : {lamp, arc}) {
        EXPECT_EQ(icon->var.token, 0u);
        EXPECT_TRUE(icon->value_callback != nullptr);
        EXPECT_EQ(icon->mode, 0u);
        EXPECT_EQ(icon->picture_count, 1u);
        for (u32 word : icon->reserved_a) EXPECT_EQ(word, 0u);
        for (u32 word : icon->reserved_b) EXPECT_EQ(word, 0u);
    }
}

// Six words each: the record, then two end records. No two elements share a list.
TEST_F(RaltRecords, FailureListsAreTheirOwnAndEndTwice) {
    EXPECT_TRUE(needle->header.failures == nullptr);
    const struct {
        const FailureRecord* list;
        u32 action;
    } lists[] = {{marker->header.failures, 2}, {lamp->header.failures, 3}, {arc->header.failures, 3}};
    // A set keeps one copy of a repeated pointer, so a size of 3 at the end proves three separate
    // lists.
    std::set<const FailureRecord*> distinct;
    for (const auto& l : lists) {
        ASSERT_NE(l.list, nullptr);
        distinct.insert(l.list);
        EXPECT_EQ(l.list[0].key, 1u);
        EXPECT_EQ(l.list[0].action, l.action);
        for (int i = 1; i < 3; ++i) {
            EXPECT_EQ(l.list[i].key, 0u);
            EXPECT_EQ(l.list[i].action, 0u);
        }
    }
    EXPECT_EQ(distinct.size(), 3u);
}

// Ground and units are bound before the mouse list exists, and the danger height starts at 60.
TEST_F(RaltRecords, InstallBindsGroundThenUnitsBetweenElementsAndMouseList) {
    header->install(nullptr);
    // Fatal, since the lines below index the calls by position. Entries 1 and 2 are the
    // InitializeVar calls, whose arguments are the record's address and then its token.
    ASSERT_EQ(services.Names(),
              (Names{"ElementListInstall", "InitializeVar", "InitializeVar", "MouseListInstall", "MouseListRegister"}));
    EXPECT_EQ(services.calls[1].args[1], 2u);
    EXPECT_EQ(services.calls[2].args[1], 335u);
    EXPECT_NE(services.calls[1].args[0], services.calls[2].args[0]);
    services.Clear();
    EXPECT_EQ(marker->value_callback(&marker->var), 60.0);
    EXPECT_TRUE(services.calls.empty());
}

// The height callback refreshes its two records itself; the others call no service.
TEST_F(RaltRecords, OnlyTheHeightCallbackLooksUpGroundAndUnits) {
    header->install(nullptr);
    // The addresses must be read before Clear, which discards the arguments. They identify the
    // module's ground and units records in the lookups checked below.
    const auto ground = services.calls[1].args[0], units = services.calls[2].args[0];
    services.Clear();
    services.variable_value = 2.0;  // metres, and a ground of 2/256 m
    // The altitude is read from the record passed in, without a lookup. 100 - 0.0078125 =
    // 99.9921875 is exact in binary, so the result can be compared for equality.
    needle->var.value = 100.0;
    EXPECT_EQ(needle->value_callback(&needle->var), 100.0 - 2.0 / 256.0);
    ASSERT_EQ(services.Names(), (Names{"LookupVar", "LookupVar"}));
    EXPECT_EQ(services.calls[0].args, (std::vector<std::uintptr_t>{ground, 2}));
    EXPECT_EQ(services.calls[1].args, (std::vector<std::uintptr_t>{units, 335}));
    services.Clear();
    // With null passed, these three can take nothing from a record; they work from values the
    // module already holds.
    marker->value_callback(nullptr);
    lamp->value_callback(nullptr);
    arc->value_callback(nullptr);
    EXPECT_TRUE(services.calls.empty());
}

TEST_F(RaltRecords, MouseListIsTheKnobWithTwoChildAreas) {
    header->install(nullptr);
    MouseRect* list = InstalledMouseList();
    ASSERT_NE(list, nullptr);
    // Child boxes are offsets from their parent's corner. The second child starts at 9 + 8 = 17
    // and is 16 wide, so it takes clicks from x 17 to 32, beside the first at 9 to 16.
    const struct {
        u32 kind;
        MouseBox box;
        s32 cursor;
        u32 mouse_flags;
        bool callback;
    } expected[7] = {
        {kMouseParentBegin, {0, 0, 0, 0}, -1, 0, false},
        {kMouseParentBegin, {9, 103, 25, 119}, -1, 0, false},
        {kMouseChild, {0, 0, 8, 16}, 2, 0x20200000, true},
        {kMouseChild, {8, 0, 16, 16}, 1, 0x20200000, true},
        {kMouseParentEnd, {0, 0, 0, 0}, -1, 0, false},
        {kMouseParentEnd, {0, 0, 0, 0}, -1, 0, false},
        {kMouseEnd, {0, 0, 0, 0}, -1, 0, false},
    };
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i + 1);
        const MouseRect& rect = list[i];
        EXPECT_EQ(rect.kind, expected[i].kind);
        EXPECT_EQ(rect.box.x, expected[i].box.x);
        EXPECT_EQ(rect.box.y, expected[i].box.y);
        EXPECT_EQ(rect.box.width, expected[i].box.width);
        EXPECT_EQ(rect.box.height, expected[i].box.height);
        EXPECT_EQ(rect.cursor, expected[i].cursor);
        EXPECT_EQ(rect.help_id, 0u);
        EXPECT_EQ(rect.mouse_flags, expected[i].mouse_flags);
        EXPECT_EQ(rect.event_id, 0u);
        EXPECT_EQ(rect.callback != nullptr, expected[i].callback);
        EXPECT_TRUE(rect.user_data == nullptr);
    }
    // The left child lowers the danger height and the right one raises it, so calling each once
    // takes it from 60 to 58 and back.
    const MouseCallback down = list[2].callback, up = list[3].callback;
    EXPECT_NE(down, up);
    // Both callbacks report 0 and send nothing.
    services.Clear();
    EXPECT_EQ(down(nullptr, 0), 0);
    EXPECT_EQ(up(nullptr, 0), 0);
    EXPECT_TRUE(services.calls.empty());
}

}  // namespace
