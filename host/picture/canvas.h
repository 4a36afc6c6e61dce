// A picture the host draws into: RGB pixels, top row first.
#pragma once

#include <vector>

#include "bitmap.h"

namespace host {

// A pixel of a gauge's picture where the gauge drew nothing, so that the panel
// below shows through. No colour has bits above its lowest 24, so none is
// clear; its four bytes alike let a picture be cleared as fast as memory is
// set. A gauge's picture is shown only through what lays it over a panel
// (or over black, alone), never written out as it stands.
inline constexpr Rgb kClear = 0xFFFFFFFF;
inline constexpr bool IsClear(Rgb pixel) { return pixel == kClear; }

struct Canvas {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;

    Canvas() = default;
    Canvas(int w, int h, Rgb fill = 0) : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill) {}

    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    Rgb& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
    Rgb At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
    Rgb* Row(int y) { return pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width); }
    const Rgb* Row(int y) const { return pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width); }
};

}  // namespace host
