// A picture the host draws into: RGB pixels, top row first.
#pragma once

#include <cstdint>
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

// The largest picture the host makes: a panel, a snapshot, a contact sheet,
// the viewer's window. 64 Mi pixels are 256 MiB.
inline constexpr int kMostPictureSide = 16384;
inline constexpr std::int64_t kMostPicturePixels = std::int64_t{64} * 1024 * 1024;

// Throws HostError "a picture of W x H pixels is larger than the host makes
// (at most ... a side and ... in all)" for a size past the limits, or one below 0.
void CheckPictureSize(std::int64_t width, std::int64_t height, std::int64_t most_pixels = kMostPicturePixels);

struct Canvas {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;

    Canvas() = default;
    // Throws HostError for a size CheckPictureSize refuses.
    Canvas(int w, int h, Rgb fill = 0) : width(w), height(h), pixels((CheckPictureSize(w, h), static_cast<std::size_t>(w) * static_cast<std::size_t>(h)), fill) {}

    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    Rgb& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
    Rgb At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
    Rgb* Row(int y) { return pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width); }
    const Rgb* Row(int y) const { return pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width); }
};

}  // namespace host
