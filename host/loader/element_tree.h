// A gauge's element tree as the host walks it: depth first, an element before
// its children, children in array order.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "bitmap.h"
#include "record_limits.h"
#include "record_reader.h"
#include "records.h"

namespace host {

// What every update reads comes first, together.
struct ElementRecord {
    gauge::ElementHeader* element = nullptr;
    int depth = 0;
    bool has_value = false;
    double value = 0.0;  // as of the last update
    std::string path;  // for messages: "background > height needle"
    // Icon: its pictures by number; moving image: the strip, then the mask; else the one picture.
    std::vector<const Bitmap*> pictures;
    // A needle's scale table as the reader found it whole in the module: the
    // renderer reads these points, not whatever the record points at later.
    std::span<const gauge::NonlinearityPoint> scale;
    // Its failure list as the reader found it, without the end record; the
    // host asks it at every update and draw.
    std::vector<gauge::FailureRecord> failures;
};

// The records of a tree the reader has read; the reader's faults have been
// dealt with by its sink.
std::vector<ElementRecord> ElementRecords(const std::vector<ElementNode>& nodes);

// A tree the program has built in its own memory (a test's, a tool's), read by
// the same rules. Throws HostError at the first fault the host cannot draw around.
std::vector<ElementRecord> WalkElementTree(gauge::ElementHeader* root);

// A sink that throws HostError ("where: what") at the first fault the host
// cannot use, and lets the rest pass.
FaultSink RefuseUnusable();

const char* ElementKindName(std::uint32_t kind);

// The ids of the pictures the host draws an element with, in the order of
// ElementRecord::pictures: an icon in mode 0 has one for each of its pictures
// (1 to kMaxIconPictures of them), each three ids above the one before, in
// other modes the first alone; a moving image its strip, then its mask three
// ids above; every other kind its one picture.
std::vector<std::uint32_t> PictureIds(std::uint32_t kind, std::uint32_t bitmap_id, std::uint32_t icon_mode, std::uint32_t icon_pictures);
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
