/*
 * Puts a window's picture together in memory: the background first, then each layer's picture,
 * scaled to its rectangle and copied over what the layers before it left.
 */
#include "window_layers.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace host {

namespace {

// The picture column or row each window column or row shows: worked out once for the whole picture.
std::vector<int> SourceOffsets(int from, int to) {
    std::vector<int> offsets(static_cast<std::size_t>(std::max(to, 0)));
    // Going from 2 pixels to 5 gives 0, 0, 0, 1, 1. As i stays below `to`, each offset stays below
    // `from`; the product is taken in 64 bits so that it cannot overflow.
    for (int i = 0; i < to; ++i) offsets[static_cast<std::size_t>(i)] = static_cast<int>(static_cast<std::int64_t>(i) * from / to);
    return offsets;
}

}  // namespace

Canvas ScaleNearest(const Canvas& picture, int width, int height) {
    Canvas scaled(width, height);
    // Without a source pixel to repeat, the result stays at the canvas's fill of 0.
    if (picture.width <= 0 || picture.height <= 0) return scaled;
    const std::vector<int> columns = SourceOffsets(picture.width, width), rows = SourceOffsets(picture.height, height);
    for (int y = 0; y < height; ++y) {
        const Rgb* source = picture.Row(rows[static_cast<std::size_t>(y)]);
        Rgb* row = scaled.Row(y);
        for (int x = 0; x < width; ++x) row[x] = source[columns[static_cast<std::size_t>(x)]];
    }
    return scaled;
}

Canvas FlattenLayers(const WindowLayers& layers) {
    Canvas window(layers.width, layers.height, layers.background);
    for (const WindowLayer& layer : layers.layers) {
        if (layer.picture == nullptr || layer.picture->width <= 0 || layer.picture->height <= 0 || layer.shown.Empty()) continue;
        const Canvas scaled = ScaleNearest(*layer.picture, layer.shown.Width(), layer.shown.Height());
        // Scaled whole and clipped only now, so the window's edge does not shift the scaling: a
        // rectangle from -10 to 20 shows its scaled column 10 at window column 0.
        const PixelBox shown = Intersection(layer.shown, {0, 0, window.width, window.height});
        for (int y = shown.top; y < shown.bottom; ++y) {
            const Rgb* source = scaled.Row(y - layer.shown.top) - layer.shown.left;
            Rgb* row = window.Row(y);
            for (int x = shown.left; x < shown.right; ++x)
                if (!layer.blended || !IsClear(source[x])) row[x] = source[x];
        }
    }
    return window;
}

}  // namespace host
