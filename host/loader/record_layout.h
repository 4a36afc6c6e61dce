// How a module lays out its records in memory. The rules of the record
// reader read the fields of these views, never a module's bytes as a struct
// of the host's: the modules this host loads have its own layout, and a
// 32-bit module read as data would have the same fields at other offsets.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "record_source.h"
#include "records.h"

namespace host {

struct LinkageView {
    std::uint32_t module_id = 0;
    RecordAddress module_init = 0, module_deinit = 0;
    RecordAddress gauges = 0;  // where the list of gauge header pointers begins
};

struct ImportView {
    std::uint32_t id = 0;
    RecordAddress pointer = 0;
};

struct HeaderView {
    std::uint32_t version = 0;
    RecordAddress name = 0, elements = 0;
    // query, install, initialize, update, generate, draw, kill
    std::array<RecordAddress, 7> routines{};
};
inline constexpr const char* kGaugeRoutineNames[] = {"query", "install", "initialize", "update", "generate", "draw", "kill"};
inline constexpr int kInstallRoutine = 1;

// An element: the header every kind has, then the fields of its own kind.
struct ElementView {
    std::uint32_t kind = 0, bitmap_id = 0;
    gauge::PixelPoint position{}, offset{};
    RecordAddress gauge = 0, children = 0, failures = 0;
    std::uint32_t image_flags = 0;
    RecordAddress value_callback = 0;            // icon, needle, moving image
    gauge::PixelPoint tip{};                     // needle
    RecordAddress scale = 0;                     // needle
    std::uint32_t scale_size = 0;                // needle
    std::uint32_t mode = 0, picture_count = 0;   // icon
    double min_value = 0.0, max_value = 0.0;     // moving image
};

struct FailureView {
    std::uint32_t key = 0, action = 0;
};

struct ScalePointView {
    std::int32_t x = 0, y = 0;
    double value = 0.0;
};

struct MouseRectView {
    std::uint32_t kind = 0;
    gauge::MouseBox box{};
    std::int32_t cursor = 0;
    std::uint32_t mouse_flags = 0;
    RecordAddress callback = 0;
};

class RecordLayout {
public:
    virtual ~RecordLayout() = default;

    virtual std::size_t PointerSize() const = 0;
    // One pointer of a pointer array.
    virtual std::optional<RecordAddress> Pointer(const RecordSource& source, RecordAddress at) const = 0;

    virtual std::optional<LinkageView> Linkage(const RecordSource& source, RecordAddress at) const = 0;
    virtual std::size_t ImportSize() const = 0;
    virtual std::optional<ImportView> Import(const RecordSource& source, RecordAddress at) const = 0;
    virtual std::optional<HeaderView> Header(const RecordSource& source, RecordAddress at) const = 0;

    // The common header of an element, which says its kind.
    virtual std::optional<ElementView> ElementHeader(const RecordSource& source, RecordAddress at) const = 0;
    // The whole record of an element of `kind`; 0 for a kind there is none of.
    virtual std::size_t ElementSize(std::uint32_t kind) const = 0;
    // Fills in the fields of the element's kind; false when its record does not lie whole in the source.
    virtual bool ElementBody(const RecordSource& source, RecordAddress at, ElementView& element) const = 0;

    virtual std::size_t FailureSize() const = 0;
    virtual std::optional<FailureView> Failure(const RecordSource& source, RecordAddress at) const = 0;
    virtual std::size_t ScalePointSize() const = 0;
    virtual std::optional<ScalePointView> ScalePoint(const RecordSource& source, RecordAddress at) const = 0;
    virtual std::size_t MouseRectSize() const = 0;
    virtual std::optional<MouseRectView> MouseRect(const RecordSource& source, RecordAddress at) const = 0;
};

// The records as this host's modules lay them out: the frame's own structs.
const RecordLayout& NativeLayout();
// The records of a 32-bit Windows module read as data, whatever this host's width.
const RecordLayout& Pe32Layout();

}  // namespace host
