/*
 * Turns the nodes a RecordReader has read into the records the host works with, and lists the
 * picture ids an element needs. WalkElementTree does the reading itself, on a tree in the
 * program's own memory, and passes the nodes to ElementRecords; a caller that has nodes already
 * starts there. Addresses in the nodes become pointers again without a further check, so the tree
 * must stay in memory as long as its records are used.
 */
#include "element_tree.h"

#include "host_error.h"

namespace host {

const char* ElementKindName(std::uint32_t kind) {
    switch (kind) {
        case gauge::kStaticImage: return "static image";
        case gauge::kNeedle: return "needle";
        case gauge::kIcon: return "icon";
        case gauge::kMovingImage: return "moving image";
        default: return "element";
    }
}

// A fault marked usable passes without a message, and reading goes on.
FaultSink RefuseUnusable() {
    return [](const RecordFault& fault) {
        if (!fault.usable) throw HostError(fault.where + ": " + fault.what);
    };
}

std::vector<ElementRecord> ElementRecords(const std::vector<ElementNode>& nodes) {
    std::vector<ElementRecord> records;
    records.reserve(nodes.size());
    for (const ElementNode& node : nodes) {
        ElementRecord& record = records.emplace_back(ElementRecord{.element = reinterpret_cast<gauge::ElementHeader*>(static_cast<std::uintptr_t>(node.at)),
                                                                   .depth = node.depth,
                                                                   .path = node.path});
        // The points were read whole from the module; the layout is the host's own.
        if (node.view.kind == gauge::kNeedle && node.scale.size() == node.view.scale_size && !node.scale.empty())
            record.scale = {reinterpret_cast<const gauge::NonlinearityPoint*>(static_cast<std::uintptr_t>(node.view.scale)), node.scale.size()};
        for (const FailureView& failure : node.failures) record.failures.push_back({.key = failure.key, .action = failure.action});
    }
    return records;
}

std::vector<ElementRecord> WalkElementTree(gauge::ElementHeader* root) {
    // Tested here because root->gauge is read below.
    if (root == nullptr) throw HostError("background: the root element list is empty");
    static const OwnRecords own;
    RecordReader reader(own, NativeLayout(), "", RefuseUnusable());
    const GaugeRead gauge{.label = "gauge", .header = AddressOf(root->gauge), .root = AddressOf(root)};
    return ElementRecords(reader.ReadElementTree(gauge));
}

std::vector<std::uint32_t> PictureIds(std::uint32_t kind, std::uint32_t bitmap_id, std::uint32_t icon_mode, std::uint32_t icon_pictures) {
    switch (kind) {
        case gauge::kIcon: {
            // Modes 1 and 2 always show their first picture; their gauges switch by hidden flags.
            if (icon_mode != 0) return {bitmap_id};
            std::vector<std::uint32_t> ids;
            // A count of 0 still gives one picture. With bitmap id 100, a count of 3 gives 100,
            // 103 and 106.
            const std::uint32_t count = icon_pictures == 0 ? 1 : icon_pictures;
            for (std::uint32_t i = 0; i < count && i < kMaxIconPictures; ++i) ids.push_back(bitmap_id + 3 * i);
            return ids;
        }
        case gauge::kMovingImage: return {bitmap_id, bitmap_id + 3};
        default: return {bitmap_id};
    }
}

std::vector<std::uint32_t> PictureIds(const gauge::ElementHeader& element) {
    // Only past this test is the record known to be an icon, with a mode and a picture count to
    // read through the cast.
    if (element.kind != gauge::kIcon) return PictureIds(element.kind, element.bitmap_id, 0, 0);
    const auto& icon = reinterpret_cast<const gauge::IconElement&>(element);
    return PictureIds(element.kind, element.bitmap_id, icon.mode, icon.picture_count);
}

}  // namespace host
