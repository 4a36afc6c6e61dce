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
    if (root == nullptr) throw HostError("background: the root element list is empty");
    static const OwnRecords own;
    RecordReader reader(own, NativeLayout(), "", RefuseUnusable());
    const GaugeRead gauge{.label = "gauge", .header = AddressOf(root->gauge), .root = AddressOf(root)};
    return ElementRecords(reader.ReadElementTree(gauge));
}

std::vector<std::uint32_t> PictureIds(const gauge::ElementHeader& element) {
    const std::uint32_t id = element.bitmap_id;
    switch (element.kind) {
        case gauge::kIcon: {
            const auto& icon = reinterpret_cast<const gauge::IconElement&>(element);
            // Modes 1 and 2 always show their first picture; their gauges switch by hidden flags.
            if (icon.mode != 0) return {id};
            std::vector<std::uint32_t> ids;
            const std::uint32_t count = icon.picture_count == 0 ? 1 : icon.picture_count;
            for (std::uint32_t i = 0; i < count && i < kMaxIconPictures; ++i) ids.push_back(id + 3 * i);
            return ids;
        }
        case gauge::kMovingImage: return {id, id + 3};
        default: return {id};
    }
}

}  // namespace host
