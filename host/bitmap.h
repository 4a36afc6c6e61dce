// Pictures as the host draws them, decoded from a module's bitmap resources.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace host {

// 0x00RRGGBB; pure black (0) is the transparent colour of every element but the background.
using Rgb = std::uint32_t;

struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;  // top row first

    Rgb At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
};

inline constexpr int kMaxBitmapSide = 4096;

// Decodes an 8-bit palettised device-independent bitmap (an info header, the
// palette, then the rows), as a module stores it. Throws std::runtime_error
// saying what is wrong; never reads outside `bytes`.
Bitmap DecodeDib(std::span<const unsigned char> bytes);

}  // namespace host
