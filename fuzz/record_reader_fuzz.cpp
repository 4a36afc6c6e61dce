// libFuzzer target for the record reader over synthetic module images: any
// image, read as `check` reads it (every fault reported) and as the host
// loads it (the first fault it cannot use refuses it), must be read without a
// read outside its segments, without a walk that does not end, and give mouse
// areas that hit tests cannot overflow.
#include <cstdint>
#include <limits>

#include "host_error.h"
#include "mouse_areas.h"
#include "record_image.h"
#include "record_reader.h"

namespace {

void ReadAll(const record_image::Image& image, const host::FaultSink& sink, bool know_functions) {
    std::function<bool(host::RecordAddress)> starts;
    if (know_functions) starts = [](host::RecordAddress at) { return at % 16 == 0; };
    host::RecordReader reader(image.source, host::NativeLayout(), "image.gau", sink, starts);
    int number = 0;
    for (const host::RecordAddress header : reader.ReadLinkage(image.linkage, image.imports)) {
        const host::GaugeRead gauge = reader.ReadHeader(header, ++number);
        const auto nodes = reader.ReadElementTree(gauge);
        if (nodes.size() > static_cast<std::size_t>(host::kMaxElements)) __builtin_trap();
        for (const host::ElementNode& node : nodes)
            if (node.depth > host::kMaxTreeDepth || !image.source.Holds(node.at, host::NativeLayout().ElementSize(node.view.kind))) __builtin_trap();
        if (image.mouse_list == 0) continue;
        const auto mouse = reader.ReadMouseList(gauge, image.mouse_list, 0);
        if (mouse.size() > static_cast<std::size_t>(host::kMaxMouseRects)) __builtin_trap();
        const host::MouseAreas areas(mouse, image.mouse_list, {100, 100});
        constexpr int kMost = std::numeric_limits<int>::max(), kLeast = std::numeric_limits<int>::min();
        for (const int x : {kLeast, -1, 0, 50, kMost - 1, kMost})
            for (const int y : {kLeast, 0, 50, kMost}) (void)areas.ChildAt(x, y);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const auto image = record_image::Read({bytes, size});
    if (!image) return 0;
    // As `check` reads: every fault, and on.
    int faults = 0;
    ReadAll(*image, [&](const host::RecordFault&) { ++faults; }, true);
    // As the host loads: refused at the first fault it cannot use.
    try {
        ReadAll(*image, [](const host::RecordFault& fault) {
            if (!fault.usable) throw host::HostError(fault.where + ": " + fault.what);
        }, false);
    } catch (const host::HostError&) {
    }
    return 0;
}
