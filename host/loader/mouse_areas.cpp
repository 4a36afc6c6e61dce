#include "mouse_areas.h"

#include <string>

#include "host_error.h"

namespace host {
namespace {

HostError RecordError(int record, const std::string& what) {
    return HostError("mouse list record " + std::to_string(record) + ": " + what);
}

}  // namespace

MouseAreas::MouseAreas(gauge::MouseRect* list, gauge::PixelSize size) : list_(list) {
    if (list == nullptr) throw HostError("mouse list: no list given");
    std::vector<Rect> open;  // the parent areas enclosing the next record
    for (int i = 0;; ++i) {
        const int record = i + 1;
        if (i >= kMaxMouseRects) throw HostError("mouse list: no end record within " + std::to_string(kMaxMouseRects) + " records");
        gauge::MouseRect& rect = list[i];
        if (i == 0 && rect.kind != gauge::kMouseParentBegin) throw RecordError(record, "the list must open with a parent area (kind 1)");
        switch (rect.kind) {
            case gauge::kMouseEnd:
                if (!open.empty()) throw RecordError(record, "the list ends with " + std::to_string(open.size()) + " parent area(s) still open");
                return;
            case gauge::kMouseParentBegin: {
                Rect bounds{rect.box.x, rect.box.y, rect.box.width, rect.box.height};
                if (open.empty()) {
                    if (i != 0) throw RecordError(record, "a second outermost parent area after the first was closed");
                    const bool zero = rect.box.x == 0 && rect.box.y == 0 && rect.box.width == 0 && rect.box.height == 0;
                    if (zero) bounds = {0, 0, size.width, size.height};
                } else {
                    bounds.x += open.back().x;
                    bounds.y += open.back().y;
                }
                areas_.push_back({&rect, record, static_cast<int>(open.size()), bounds, false});
                open.push_back(bounds);
                break;
            }
            case gauge::kMouseChild: {
                if (open.empty()) throw RecordError(record, "child area outside any parent area");
                const Rect bounds{open.back().x + rect.box.x, open.back().y + rect.box.y, rect.box.width, rect.box.height};
                areas_.push_back({&rect, record, static_cast<int>(open.size()), bounds, true});
                break;
            }
            case gauge::kMouseParentEnd:
                if (open.empty()) throw RecordError(record, "closes a parent area that is not open");
                open.pop_back();
                break;
            default: throw RecordError(record, "unknown kind " + std::to_string(rect.kind));
        }
    }
}

const MouseArea* MouseAreas::ChildAt(int x, int y) const {
    for (const MouseArea& area : areas_)
        if (area.child && area.bounds.Contains(x, y)) return &area;
    return nullptr;
}

}  // namespace host
