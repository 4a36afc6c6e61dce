// A gauge's mouse-area list, resolved into gauge coordinates for hit testing.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "record_limits.h"
#include "record_reader.h"
#include "records.h"

namespace host {

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool Contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
};

// An area in gauge coordinates, in a width that holds any sum of a module's
// 32-bit boxes: a box near INT_MAX inside a parent at 10 does not wrap round.
struct AreaBounds {
    std::int64_t x = 0, y = 0, width = 0, height = 0;
    bool Contains(std::int64_t px, std::int64_t py) const { return px >= x && py >= y && px - x < width && py - y < height; }
};

struct MouseArea {
    gauge::MouseRect* rect = nullptr;
    int record = 0;  // 1-based position in the list
    int depth = 0;   // 0 for the outermost parent
    AreaBounds bounds;
    bool child = false;
};

class MouseAreas {
public:
    MouseAreas() = default;
    // From a list the reader has read: the outermost parent with an all-zero
    // box takes `size`. The host reads a list with no faults it cannot use;
    // `check` reads any list, and takes a child outside every parent where
    // its box stands, and passes over records of no kind it knows.
    MouseAreas(std::span<const MouseNode> nodes, RecordAddress list, gauge::PixelSize size);
    // A list the program has built in its own memory (a test's), read by the
    // same rules. Throws HostError naming the record.
    MouseAreas(gauge::MouseRect* list, gauge::PixelSize size);

    // The first child area in list order that holds the point; parents do not clip their children.
    const MouseArea* ChildAt(int x, int y) const;
    const std::vector<MouseArea>& Areas() const { return areas_; }
    gauge::MouseRect* List() const { return list_; }

private:
    gauge::MouseRect* list_ = nullptr;
    std::vector<MouseArea> areas_;
};

}  // namespace host
