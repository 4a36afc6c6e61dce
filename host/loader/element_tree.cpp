#include "hex.h"
#include "element_tree.h"

#include <cmath>
#include <cstdio>
#include <unordered_set>

#include "host_error.h"

namespace host {
namespace {

std::string ElementName(const gauge::ElementHeader& element, int child_number) {
    return std::string(ElementKindName(element.kind)) + " " + Hex(element.bitmap_id, 4) + " [" + std::to_string(child_number) + "]";
}

bool KnownKind(std::uint32_t kind) {
    return kind == gauge::kStaticImage || kind == gauge::kNeedle || kind == gauge::kIcon || kind == gauge::kMovingImage;
}

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// The renderer reads a needle's whole scale table; it must be there and ascend.
void CheckNeedle(const gauge::NeedleElement& needle, const std::string& path) {
    const std::uint32_t size = needle.scale_size;
    if (size > kMaxScalePoints)
        throw HostError(path + ": scale table of " + std::to_string(size) + " points is longer than " + std::to_string(kMaxScalePoints));
    if (size > 0 && needle.scale == nullptr) throw HostError(path + ": scale table of " + std::to_string(size) + " points is missing");
    for (std::uint32_t i = 0; i < size; ++i) {
        const double value = needle.scale[i].value;
        if (std::isnan(value)) throw HostError(path + ": scale point " + std::to_string(i + 1) + " has no value (NaN)");
        if (i > 0 && value < needle.scale[i - 1].value)
            throw HostError(path + ": scale point " + std::to_string(i + 1) + " (" + Number(value) + ") is below point " + std::to_string(i) +
                            " (" + Number(needle.scale[i - 1].value) + ")");
    }
}

// The failure list up to its end record (key 0); the host reads it at every update.
std::vector<gauge::FailureRecord> ReadFailures(const gauge::FailureRecord* list, const std::string& path) {
    std::vector<gauge::FailureRecord> records;
    if (list == nullptr) return records;
    for (int i = 0; list[i].key != 0; ++i) {
        if (i + 1 >= kMaxFailures) throw HostError(path + ": failure list does not end within " + std::to_string(kMaxFailures) + " records");
        records.push_back(list[i]);
    }
    return records;
}

struct Walker {
    std::vector<ElementRecord> records;
    std::unordered_set<const gauge::ElementHeader*> seen;

    void Visit(gauge::ElementHeader* element, const std::string& path, int depth) {
        if (depth > kMaxTreeDepth) throw HostError(path + ": the tree is deeper than " + std::to_string(kMaxTreeDepth) + " levels");
        if (!KnownKind(element->kind)) throw HostError(path + ": unknown element kind " + std::to_string(element->kind));
        if (!seen.insert(element).second) throw HostError(path + ": element is listed twice in the tree");
        if (records.size() >= static_cast<std::size_t>(kMaxElements)) throw HostError(path + ": more than " + std::to_string(kMaxElements) + " elements");
        if (element->kind == gauge::kNeedle) CheckNeedle(*reinterpret_cast<const gauge::NeedleElement*>(element), path);
        records.push_back({.element = element, .depth = depth, .path = path, .failures = ReadFailures(element->failures, path)});
        if (element->children == nullptr) return;
        int count = 0;
        while (element->children[count] != nullptr) {
            if (++count > kMaxChildren)
                throw HostError(path + ": children array does not end within " + std::to_string(kMaxChildren) + " entries");
        }
        for (int i = 0; i < count; ++i)
            Visit(element->children[i], path + " > " + ElementName(*element->children[i], i + 1), depth + 1);
    }
};

}  // namespace

const char* ElementKindName(std::uint32_t kind) {
    switch (kind) {
        case gauge::kStaticImage: return "static image";
        case gauge::kNeedle: return "needle";
        case gauge::kIcon: return "icon";
        case gauge::kMovingImage: return "moving image";
        default: return "element";
    }
}

std::vector<ElementRecord> WalkElementTree(gauge::ElementHeader* root) {
    if (root == nullptr) throw HostError("background: the root element list is empty");
    Walker walker;
    walker.Visit(root, "background", 0);
    return std::move(walker.records);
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
