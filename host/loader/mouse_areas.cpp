/*
 * Flattens a nested mouse list into areas with absolute bounds, which ChildAt then searches in
 * order. A stack of open parents supplies the origin for each record.
 */
#include "mouse_areas.h"

#include <string>

#include "element_tree.h"
#include "host_error.h"

namespace host {

MouseAreas::MouseAreas(std::span<const MouseNode> nodes, RecordAddress list, gauge::PixelSize size)
    : list_(reinterpret_cast<gauge::MouseRect*>(static_cast<std::uintptr_t>(list))) {
    std::vector<AreaBounds> open;  // the parent areas enclosing the next record
    for (const MouseNode& node : nodes) {
        const std::uint32_t kind = node.view.kind;
        // An end record with no open parent is passed over.
        if (kind == gauge::kMouseParentEnd && !open.empty()) open.pop_back();
        if (kind != gauge::kMouseParentBegin && kind != gauge::kMouseChild) continue;
        const bool child = kind == gauge::kMouseChild;
        const gauge::MouseBox& box = node.view.box;
        const AreaBounds origin = open.empty() ? AreaBounds{} : open.back();
        // Boxes are relative to the enclosing parent: a child at (5, 5) in a parent at (10, 20)
        // lands at (15, 25).
        AreaBounds bounds{origin.x + box.x, origin.y + box.y, box.width, box.height};
        if (!child && open.empty() && box.x == 0 && box.y == 0 && box.width == 0 && box.height == 0) bounds = {0, 0, size.width, size.height};
        // Depth is taken before the push, so an outermost parent gets 0.
        areas_.push_back({reinterpret_cast<gauge::MouseRect*>(static_cast<std::uintptr_t>(node.at)), node.record, static_cast<int>(open.size()), bounds, child});
        if (!child) open.push_back(bounds);
    }
}

MouseAreas::MouseAreas(gauge::MouseRect* list, gauge::PixelSize size) {
    if (list == nullptr) throw HostError("mouse list: no list given");
    static const OwnRecords own;
    RecordReader reader(own, NativeLayout(), "", RefuseUnusable());
    const auto nodes = reader.ReadMouseList({.label = "gauge"}, AddressOf(list), 0);
    *this = MouseAreas(nodes, AddressOf(list), size);
}

// The pointer is into areas_, so it lasts only until this object is assigned to or destroyed.
const MouseArea* MouseAreas::ChildAt(int x, int y) const {
    for (const MouseArea& area : areas_)
        if (area.child && area.bounds.Contains(x, y)) return &area;
    return nullptr;
}

}  // namespace host
