// Mouse lists: the nesting rules, and boxes relative to their parents.
#include <gtest/gtest.h>

#include "host_error.h"
#include "mouse_areas.h"

#include <limits>

namespace {

using gauge::MouseRect;
using host::MouseAreas;

MouseRect Parent(int x, int y, int w, int h) { return {.kind = 1, .box = {x, y, w, h}, .cursor = -1}; }
// The box counts from the parent's corner, not from the panel's.
MouseRect Child(int x, int y, int w, int h) { return {.kind = 2, .box = {x, y, w, h}, .cursor = 5, .mouse_flags = 0x20000000}; }
// Closes the innermost parent still open. Children are not closed, so a list needs one of these
// for each Parent() and none for a Child().
MouseRect Close() { return {.kind = 3, .cursor = -1}; }
MouseRect End() { return {.kind = 0, .cursor = -1}; }

// Four switches whose children all read (0, 0, 30, 44) but lie under different parents.
std::vector<MouseRect> SwitchStrip() {
    // Records are counted from 1 in list order, so the four children are records 3, 6, 9 and 12.
    // The last two Close() end the fourth switch's parent and then the outermost one.
    return {Parent(0, 0, 0, 0),      Parent(10, 4, 40, 48),   Child(0, 0, 30, 44), Close(), Parent(58, 4, 88, 48), Child(0, 0, 30, 44),
            Close(),                 Parent(124, 4, 154, 48), Child(0, 0, 30, 44), Close(), Parent(163, 4, 193, 48), Child(0, 0, 30, 44),
            Close(),                 Close(),                 End()};
}

TEST(MouseAreas, ChildBoxesAreRelativeToTheirParent) {
    auto list = SwitchStrip();
    const MouseAreas areas(list.data(), {199, 50});
    const int lefts[] = {10, 58, 124, 163};
    int seen = 0;
    for (const auto& area : areas.Areas()) {
        // Areas() also holds the parents, so they are skipped; the children come in list order,
        // which lets seen index lefts.
        if (!area.child) continue;
        EXPECT_EQ(area.bounds.x, lefts[seen]);
        EXPECT_EQ(area.bounds.y, 4);
        EXPECT_EQ(area.bounds.width, 30);
        EXPECT_EQ(area.bounds.height, 44);
        EXPECT_EQ(area.depth, 2);
        ++seen;
    }
    EXPECT_EQ(seen, 4);
    EXPECT_EQ(areas.ChildAt(10, 4)->record, 3);
    // The right and bottom edges lie outside the box: 10 + 30 = 40 and 4 + 44 = 48, so (39, 47) is
    // the last point inside.
    EXPECT_EQ(areas.ChildAt(39, 47)->record, 3);
    EXPECT_EQ(areas.ChildAt(40, 20), nullptr);  // between switch 1 and 2
    EXPECT_EQ(areas.ChildAt(5, 20), nullptr);
    EXPECT_EQ(areas.ChildAt(192, 47)->record, 12);
}

TEST(MouseAreas, ZeroOutermostBoxTakesTheBackgroundSize) {
    std::vector<MouseRect> list = {Parent(0, 0, 0, 0), Child(2, 12, 63, 135), Close(), End()};
    const MouseAreas areas(list.data(), {65, 149});
    EXPECT_EQ(areas.Areas()[0].bounds.width, 65);
    EXPECT_EQ(areas.Areas()[0].bounds.height, 149);
    EXPECT_NE(areas.ChildAt(2, 12), nullptr);
    // The child runs from 2 up to 2 + 63 = 65 and from 12 up to 12 + 135 = 147, ends excluded, so
    // (64, 146) is its last point.
    EXPECT_NE(areas.ChildAt(64, 146), nullptr);
    EXPECT_EQ(areas.ChildAt(64, 147), nullptr);
}

TEST(MouseAreas, FirstChildInListOrderWinsWhereAreasOverlap) {
    std::vector<MouseRect> list = {Parent(0, 0, 0, 0), Child(0, 0, 20, 20), Child(10, 10, 20, 20), Close(), End()};
    const MouseAreas areas(list.data(), {40, 40});
    // (15, 15) lies in both children and the earlier record answers. (25, 25) is past the first
    // one's edges at 20, which leaves the second.
    EXPECT_EQ(areas.ChildAt(15, 15)->record, 2);
    EXPECT_EQ(areas.ChildAt(25, 25)->record, 3);
}

TEST(MouseAreas, BrokenNestingIsNamedByRecord) {
    const struct {
        const char* name;
        std::vector<MouseRect> list;
        const char* message;
    } cases[] = {
        {"no parent first", {Child(0, 0, 1, 1), End()}, "mouse list[1]: the list must open with the outermost parent area (kind 1)"},
        {"unclosed parent", {Parent(0, 0, 0, 0), Child(0, 0, 1, 1), End()}, "mouse list[3]: ends the list with 1 parent area still open"},
        {"close without open", {Parent(0, 0, 0, 0), Close(), Close(), End()}, "mouse list[3]: follows the close of the outermost parent area"},
        {"child after the outer close", {Parent(0, 0, 0, 0), Close(), Child(0, 0, 1, 1), End()}, "mouse list[3]: follows the close of the outermost parent area"},
        {"unknown kind", {Parent(0, 0, 0, 0), MouseRect{.kind = 9}, Close(), End()}, "mouse list[2]: is of kind 9, which is none of 0, 1, 2 and 3"},
    };
    for (const auto& c : cases) {
        auto list = c.list;
        try {
            MouseAreas areas(list.data(), {10, 10});
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const host::HostError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << c.name << ": " << error.what();
        }
    }
}

TEST(MouseAreas, ListWithoutEndWithinTheBoundIsRefused) {
    // One record more than the bound, with no End() among them. The first is made a parent so that
    // the nesting is in order and the length is what gets the list refused.
    std::vector<MouseRect> list(host::kMaxMouseRects + 1, Child(0, 0, 1, 1));
    list[0] = Parent(0, 0, 0, 0);
    EXPECT_THROW(MouseAreas(list.data(), {10, 10}), host::HostError);
}

// Boxes near INT_MAX: sums of a child's box and its parents' are kept whole,
// so an area that reaches far right is hit there and nowhere near the origin,
// and one that would reach past 32-bit coordinates is refused by its record.
TEST(MouseAreas, BoxesNearIntMaxAreHitWhereTheyLieOrRefused) {
    const int most = std::numeric_limits<int>::max();
    std::vector<MouseRect> list = {Parent(0, 0, 0, 0), Parent(10, 10, most - 20, most - 20), Child(most - 40, 0, 29, 5), Child(0, 0, 4, 4),
                                   Close(), Close(), End()};
    const MouseAreas areas(list.data(), {50, 50});
    // Record 3 starts at 10 + (most - 40) = most - 30 and ends before most - 1. That is beyond its
    // parent's edge at most - 10, so a child is not clipped to its parent.
    EXPECT_EQ(areas.ChildAt(most - 2, 12)->record, 3);
    EXPECT_EQ(areas.ChildAt(most - 1, 12), nullptr);
    EXPECT_EQ(areas.ChildAt(12, 12)->record, 4);
    EXPECT_EQ(areas.ChildAt(5, 12), nullptr);
    EXPECT_EQ(areas.ChildAt(-most, 12), nullptr);

    // The left edge is 10 + most - 20 = most - 10, and a width of most takes the right edge to 2 *
    // most - 10. The expected text is built in 64 bits because that sum does not fit an int.
    list[2] = Child(most - 20, 0, most, 5);
    try {
        MouseAreas refused(list.data(), {50, 50});
        ADD_FAILURE() << "a box past 32-bit coordinates was accepted";
    } catch (const host::HostError& error) {
        EXPECT_NE(std::string(error.what()).find("mouse list[3].box: reaches (" + std::to_string(std::int64_t{most} * 2 - 10) + ", 15)"),
                  std::string::npos)
            << error.what();
    }
}

}  // namespace
