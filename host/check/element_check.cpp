// The element tree: every element a whole record of a known kind, listed
// once, below its own gauge; and what each kind needs of its own.
#include <cmath>
#include <map>
#include <set>

#include "check_context.h"
#include "element_roles.h"
#include "element_tree.h"

namespace host::check {
namespace {

std::size_t RecordSize(std::uint32_t kind) {
    switch (kind) {
        case gauge::kStaticImage: return sizeof(gauge::StaticImageElement);
        case gauge::kNeedle: return sizeof(gauge::NeedleElement);
        case gauge::kIcon: return sizeof(gauge::IconElement);
        case gauge::kMovingImage: return sizeof(gauge::MovingImageElement);
        default: return 0;
    }
}

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string Index(const std::string& field, std::size_t i) { return field + "[" + std::to_string(i + 1) + "]"; }

struct ScaleTable {
    std::uintptr_t begin, end;
    std::string needle;
};

class TreeWalk {
public:
    TreeWalk(CheckContext& context, const GaugeUnderCheck& gauge) : context_(context), gauge_(gauge) {}

    void Run() { Visit(gauge_.root, {}, "", gauge_.label + ": header.elements[1]"); }

private:
    // `parent` is the tree path of the element above, "" for the root; `slot`
    // names the pointer that led here, for a record that cannot be read.
    void Visit(const gauge::ElementHeader* element, const std::vector<int>& place, const std::string& parent, const std::string& slot) {
        const auto& memory = context_.Memory();
        if (reinterpret_cast<std::uintptr_t>(element) % 4 != 0) {
            context_.Fault("element-record", slot, "is " + AddressText(element) + ", not aligned to 4 bytes");
            return;
        }
        const auto header = memory.Copy<gauge::ElementHeader>(element);
        if (!header) {
            context_.Fault("element-record", slot, "is " + AddressText(element) + ", which is not an element inside the module's data");
            return;
        }
        const std::string name = ElementName(gauge_.label, place, header->kind, header->bitmap_id);
        const std::string tree = parent.empty() ? name : parent + " > " + name;
        const std::string path = gauge_.label + ": " + tree;
        listed_[element] = tree;
        const std::size_t size = RecordSize(header->kind);
        if (size == 0) {
            context_.Fault("element-kind", path, "is of kind " + std::to_string(header->kind) + ", which is none of 0, 1, 4 and 5");
            return;
        }
        if (!memory.Holds(element, size)) {
            context_.Fault("element-record", path,
                           "the " + std::string(ElementKindName(header->kind)) + " record (" + std::to_string(size) +
                               " bytes) runs past the end of the module's data");
            return;
        }
        ++context_.counts.elements;
        if (header->gauge != gauge_.header)
            context_.Fault("element-gauge", path + ".gauge",
                           "is " + AddressText(header->gauge) + ", not the header of " + gauge_.label);
        if (header->failures != nullptr) CheckFailures(header->failures, path + ".failures");
        switch (header->kind) {
            case gauge::kStaticImage: CheckOwnBitmap(header->bitmap_id, path); break;
            case gauge::kNeedle: CheckNeedle(*memory.Copy<gauge::NeedleElement>(element), path); break;
            case gauge::kIcon: CheckIcon(*memory.Copy<gauge::IconElement>(element), path); break;
            case gauge::kMovingImage: CheckMovingImage(*memory.Copy<gauge::MovingImageElement>(element), path); break;
        }
        if (header->children == nullptr) return;
        ancestors_.push_back(element);
        VisitChildren(header->children, place, tree);
        ancestors_.pop_back();
    }

    void VisitChildren(gauge::ElementHeader* const* children, const std::vector<int>& place, const std::string& tree) {
        const std::string where = gauge_.label + ": " + tree + ".children";
        const auto [owner, fresh] = arrays_.emplace(children, tree);
        if (!fresh) {
            context_.Fault("element-once", where, "is the same array as " + owner->second + ".children; each parent needs its own");
            return;
        }
        std::vector<const gauge::ElementHeader*> list;
        for (;;) {
            if (list.size() == kMaxChildren) {
                context_.Fault("children-end", where, "no NULL ends the array within " + std::to_string(kMaxChildren) + " entries");
                return;
            }
            const auto child = context_.Memory().Copy<const gauge::ElementHeader*>(children + list.size());
            if (!child) {
                context_.Fault("children-end", Index(where, list.size()), "runs out of the module's data before a NULL ends the array");
                return;
            }
            if (*child == nullptr) break;
            list.push_back(*child);
        }
        if (static_cast<int>(place.size()) >= kMaxTreeDepth) {
            context_.Fault("children-end", where, "the tree goes deeper than " + std::to_string(kMaxTreeDepth) + " levels");
            return;
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            const gauge::ElementHeader* child = list[i];
            const std::string slot = Index(where, i);
            bool above = false;
            for (const auto* ancestor : ancestors_) above = above || ancestor == child;
            if (above) {
                context_.Fault("element-cycle", slot, "leads back up to " + listed_[child] + ", which is already above it");
                continue;
            }
            if (const auto first = listed_.find(child); first != listed_.end()) {
                context_.Fault("element-once", slot, "lists " + first->second + " a second time");
                continue;
            }
            std::vector<int> child_place = place;
            child_place.push_back(static_cast<int>(i + 1));
            Visit(child, child_place, tree, slot);
        }
    }

    void CheckFailures(const gauge::FailureRecord* list, const std::string& where) {
        if (!failure_lists_.insert(list).second) return;  // a shared list is checked once
        for (int i = 0; i < kMaxFailures; ++i) {
            const auto record = context_.Memory().Copy<gauge::FailureRecord>(list + i);
            if (!record) {
                context_.Fault("failures-end", Index(where, static_cast<std::size_t>(i)),
                               "runs out of the module's data before a record of key 0 ends the list");
                return;
            }
            if (record->key == 0) return;
        }
        context_.Fault("failures-end", where, "no record of key 0 ends the list within " + std::to_string(kMaxFailures) + " records");
    }

    void CheckCallback(gauge::ValueCallback callback, const std::string& where) {
        const auto* routine = reinterpret_cast<const void*>(callback);
        if (routine != nullptr && !context_.Memory().InCode(routine))
            context_.Fault("callback-code", where, "is " + AddressText(routine) + ", outside the module's code");
    }

    void CheckOwnBitmap(std::uint32_t id, const std::string& path) {
        if (!context_.UseBitmap(id, path).present)
            context_.Fault("bitmap-present", path + ".bitmap_id", "bitmap " + Hex(id) + " is not a bitmap resource of the module");
    }

    void CheckNeedle(const gauge::NeedleElement& needle, const std::string& path) {
        CheckOwnBitmap(needle.header.bitmap_id, path);
        CheckCallback(needle.value_callback, path + ".value_callback");
        if (needle.scale == nullptr) {
            context_.Fault("needle-scale", path + ".scale", "is NULL; a needle needs a scale table");
            return;
        }
        if (needle.scale_size < 2 || needle.scale_size > kMaxScalePoints) {
            context_.Fault("needle-scale", path + ".scale_size", "is " + std::to_string(needle.scale_size) + "; a scale has 2 to " + std::to_string(kMaxScalePoints) + " points");
            return;
        }
        const std::size_t bytes = needle.scale_size * sizeof(gauge::NonlinearityPoint);
        if (!context_.Memory().Holds(needle.scale, bytes)) {
            context_.Fault("needle-scale", path + ".scale",
                           "a table of " + std::to_string(needle.scale_size) + " points at " + AddressText(needle.scale) +
                               " does not lie inside the module's data");
            return;
        }
        const auto begin = reinterpret_cast<std::uintptr_t>(needle.scale);
        for (const ScaleTable& table : scales_)
            if (begin < table.end && table.begin < begin + bytes)
                context_.Fault("needle-scale-own", path + ".scale", "shares its points with the scale of " + table.needle);
        scales_.push_back({begin, begin + bytes, path.substr(gauge_.label.size() + 2)});

        const gauge::PixelPoint pivot = needle.header.position;
        for (std::size_t i = 0; i < needle.scale_size; ++i) {
            const auto point = *context_.Memory().Copy<gauge::NonlinearityPoint>(needle.scale + i);
            const std::string where = path + " > " + Index("scale", i);
            if (!std::isfinite(point.value)) {
                context_.Fault("needle-scale", where, "value " + Number(point.value) + " is not a finite number");
            } else if (i > 0) {
                const double before = context_.Memory().Copy<gauge::NonlinearityPoint>(needle.scale + i - 1)->value;
                if (std::isfinite(before) && !(point.value > before))
                    context_.Fault("needle-scale", where,
                                   "value " + Number(point.value) + " does not rise above " + Number(before) + " of " + Index("scale", i - 1));
            }
            if (point.x == pivot.x && point.y == pivot.y)
                context_.Fault("needle-scale", where, "lies on the pivot (" + std::to_string(pivot.x) + ", " + std::to_string(pivot.y) + "), so it gives no direction");
        }
    }

    void CheckIcon(const gauge::IconElement& icon, const std::string& path) {
        CheckCallback(icon.value_callback, path + ".value_callback");
        if (icon.picture_count < 1 || icon.picture_count > kMaxIconPictures) {
            context_.Fault("icon-pictures", path + ".picture_count", "is " + std::to_string(icon.picture_count) + "; an icon has 1 to 16 pictures");
            return;
        }
        // Modes other than 0 show the first picture alone; their gauges switch by hidden flags.
        const std::uint32_t shown = icon.mode == 0 ? icon.picture_count : 1;
        for (std::uint32_t i = 0; i < shown; ++i) {
            const std::uint32_t id = icon.header.bitmap_id + 3 * i;
            if (!context_.UseBitmap(id, path).present)
                context_.Fault("icon-pictures", path,
                               "picture " + std::to_string(i + 1) + " of " + std::to_string(icon.picture_count) + ", bitmap " + Hex(id) +
                                   ", is not a bitmap resource of the module");
        }
    }

    void CheckMovingImage(const gauge::MovingImageElement& image, const std::string& path) {
        CheckCallback(image.value_callback, path + ".value_callback");
        const std::uint32_t strip_id = image.header.bitmap_id, mask_id = strip_id + 3;
        const Picture& strip = context_.UseBitmap(strip_id, path);
        const Picture& mask = context_.UseBitmap(mask_id, path);
        if (!strip.present) context_.Fault("bitmap-present", path + ".bitmap_id", "the strip, bitmap " + Hex(strip_id) + ", is not a bitmap resource of the module");
        if (!mask.present) context_.Fault("moving-image", path, "the mask, bitmap " + Hex(mask_id) + ", is not a bitmap resource of the module");
        if (strip.bitmap && mask.bitmap) {
            if (strip.bitmap->width != mask.bitmap->width)
                context_.Fault("moving-image", path,
                               "the strip " + Hex(strip_id) + " is " + std::to_string(strip.bitmap->width) + " pixels wide, its mask " + Hex(mask_id) +
                                   " " + std::to_string(mask.bitmap->width));
            else if (strip.bitmap->height < mask.bitmap->height)
                context_.Fault("moving-image", path,
                               "the strip " + Hex(strip_id) + " is " + std::to_string(strip.bitmap->height) + " pixels tall, less than its window " +
                                   std::to_string(mask.bitmap->height));
        }
        if (!std::isfinite(image.min_value) || !std::isfinite(image.max_value) || image.min_value == image.max_value)
            context_.Fault("moving-image", path + ".max_value",
                           "the range " + Number(image.min_value) + " to " + Number(image.max_value) + " does not place the strip");
    }

    CheckContext& context_;
    const GaugeUnderCheck& gauge_;
    std::map<const gauge::ElementHeader*, std::string> listed_;
    std::map<gauge::ElementHeader* const*, std::string> arrays_;
    std::vector<const gauge::ElementHeader*> ancestors_;
    std::set<const gauge::FailureRecord*> failure_lists_;
    std::vector<ScaleTable> scales_;
};

}  // namespace

void CheckElementTree(CheckContext& context, const GaugeUnderCheck& gauge) {
    if (gauge.root == nullptr) return;
    TreeWalk(context, gauge).Run();
}

}  // namespace host::check
