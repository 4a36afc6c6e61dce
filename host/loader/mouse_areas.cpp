#include "mouse_areas.h"

#include <string>

#include "element_tree.h"
#include "host_error.h"

namespace host {

MouseAreas::MouseAreas(std::span<const MouseNode> nodes, RecordAddress list, gauge::PixelSize size)
    : list_(reinterpret_cast<gauge::MouseRect*>(static_cast<std::uintptr_t>(list))) {
    std::vector<AreaBounds> open;  // the parent areas enclosing the next record
    for (const MouseNode& node : nodes) {
        const gauge::MouseBox& box = node.view.box;
        auto* rect = reinterpret_cast<gauge::MouseRect*>(static_cast<std::uintptr_t>(node.at));
        switch (node.view.kind) {
            case gauge::kMouseParentBegin: {
                AreaBounds bounds{box.x, box.y, box.width, box.height};
                if (open.empty()) {
                    if (box.x == 0 && box.y == 0 && box.width == 0 && box.height == 0) bounds = {0, 0, size.width, size.height};
                } else {
                    bounds.x += open.back().x;
                    bounds.y += open.back().y;
                }
                areas_.push_back({rect, node.record, static_cast<int>(open.size()), bounds, false});
                open.push_back(bounds);
                break;
            }
            case gauge::kMouseChild:
                if (open.empty()) break;
                areas_.push_back({rect, node.record, static_cast<int>(open.size()), {open.back().x + box.x, open.back().y + box.y, box.width, box.height}, true});
                break;
            case gauge::kMouseParentEnd:
                if (!open.empty()) open.pop_back();
                break;
            default: return;
        }
    }
}

MouseAreas::MouseAreas(gauge::MouseRect* list, gauge::PixelSize size) {
    if (list == nullptr) throw HostError("mouse list: no list given");
    static const OwnRecords own;
    RecordReader reader(own, NativeLayout(), "", RefuseUnusable());
    const auto nodes = reader.ReadMouseList({.label = "gauge"}, AddressOf(list), 0);
    *this = MouseAreas(nodes, AddressOf(list), size);
}

const MouseArea* MouseAreas::ChildAt(int x, int y) const {
    for (const MouseArea& area : areas_)
        if (area.child && area.bounds.Contains(x, y)) return &area;
    return nullptr;
}

}  // namespace host
