// A gauge's element tree as the host walks it: depth first, an element before
// its children, children in array order.
#pragma once

#include <string>
#include <vector>

#include "bitmap.h"
#include "record_limits.h"
#include "records.h"

namespace host {

// What every update reads comes first, together.
struct ElementRecord {
    gauge::ElementHeader* element = nullptr;
    int depth = 0;
    bool has_value = false;
    double value = 0.0;  // as of the last update
    std::string path;  // for messages: "background > icon 0x2003 [2]"
    // Icon: its pictures by number; moving image: the strip, then the mask; else the one picture.
    std::vector<const Bitmap*> pictures;
    std::vector<gauge::FailureRecord> failures;  // its failure list, without the end record
};

// Checks the tree while it walks it: known kinds, children arrays that end
// within kMaxChildren, failure lists that end within kMaxFailures, no element
// listed twice, needle scales that are there and ascend. Throws HostError
// naming the element.
std::vector<ElementRecord> WalkElementTree(gauge::ElementHeader* root);

const char* ElementKindName(std::uint32_t kind);

// The ids of the pictures the host draws an element with, in the order of ElementRecord::pictures.
std::vector<std::uint32_t> PictureIds(const gauge::ElementHeader& element);

// The embedded variable and value callback of an element, for the kinds that
// have them. Inline: the host asks on every update of every element.
inline gauge::ModuleVar* ElementVar(gauge::ElementHeader& element) {
    switch (element.kind) {
        case gauge::kIcon: return &reinterpret_cast<gauge::IconElement&>(element).var;
        case gauge::kNeedle: return &reinterpret_cast<gauge::NeedleElement&>(element).var;
        case gauge::kMovingImage: return &reinterpret_cast<gauge::MovingImageElement&>(element).var;
        default: return nullptr;
    }
}

inline gauge::ValueCallback ElementValueCallback(const gauge::ElementHeader& element) {
    switch (element.kind) {
        case gauge::kIcon: return reinterpret_cast<const gauge::IconElement&>(element).value_callback;
        case gauge::kNeedle: return reinterpret_cast<const gauge::NeedleElement&>(element).value_callback;
        case gauge::kMovingImage: return reinterpret_cast<const gauge::MovingImageElement&>(element).value_callback;
        default: return nullptr;
    }
}

}  // namespace host
