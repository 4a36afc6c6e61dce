// A gauge's mouse-area list, resolved into gauge coordinates for hit testing.
#pragma once

#include <vector>

#include "record_limits.h"
#include "records.h"

namespace host {

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool Contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
};

struct MouseArea {
    gauge::MouseRect* rect = nullptr;
    int record = 0;  // 1-based position in the list
    int depth = 0;   // 0 for the outermost parent
    Rect bounds;     // gauge coordinates
    bool child = false;
};

class MouseAreas {
public:
    MouseAreas() = default;
    // Checks the nesting rules while it reads; the outermost parent with an
    // all-zero box takes `size`. Throws HostError naming the record.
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
