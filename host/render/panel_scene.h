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

    friend bool operator==(const Placeholder& a, const Placeholder& b) {
        return a.label == b.label && a.at.x == b.at.x && a.at.y == b.at.y && a.size.width == b.size.width && a.size.height == b.size.height;
    }
};

struct PanelScene {
    gauge::PixelSize size{};
    Rgb background = 0;               // where no picture lies
    const Bitmap* picture = nullptr;  // the window's picture, opaque, at (0, 0); it is its canvas
    std::vector<Placeholder> placeholders;
    std::optional<int> window;  // only the gauges of this panel window, and those placed alone; every gauge when empty

    friend bool operator==(const PanelScene& a, const PanelScene& b) {
        return a.size.width == b.size.width && a.size.height == b.size.height && a.background == b.background && a.picture == b.picture &&
               a.placeholders == b.placeholders && a.window == b.window;
    }
};

}  // namespace host
