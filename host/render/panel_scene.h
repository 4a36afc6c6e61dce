// What one window of a panel shows besides its gauges: its size, its colour or
// its own picture under everything, and a placeholder for each gauge the host
// cannot show.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bitmap.h"
#include "records.h"

namespace host {

struct Placeholder {
    std::string label;  // "Module!Gauge"
    gauge::PixelPoint at{};
    gauge::PixelSize size{};
};

struct PanelScene {
    gauge::PixelSize size{};
    Rgb background = 0;               // where no picture lies
    const Bitmap* picture = nullptr;  // the window's picture, opaque, at (0, 0); it is its canvas
    std::vector<Placeholder> placeholders;
    std::optional<int> window;  // only the gauges of this panel window, and those placed alone; every gauge when empty
};

}  // namespace host
