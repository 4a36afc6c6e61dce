#include "window_layers.h"

#include <algorithm>
#include <cstdint>

namespace host {

Canvas FlattenLayers(const WindowLayers& layers) {
    Canvas window(layers.width, layers.height, layers.background);
    for (const WindowLayer& layer : layers.layers) {
        const Canvas* picture = layer.picture;
        if (picture == nullptr || picture->width <= 0 || picture->height <= 0 || layer.shown.Empty()) continue;
        const PixelBox shown = Intersection(layer.shown, {0, 0, window.width, window.height});
        for (int y = shown.top; y < shown.bottom; ++y) {
            const auto from_y = static_cast<int>(static_cast<std::int64_t>(y - layer.shown.top) * picture->height / layer.shown.Height());
            const Rgb* source = picture->Row(from_y);
            Rgb* row = window.Row(y);
            for (int x = shown.left; x < shown.right; ++x) {
                const Rgb pixel = source[static_cast<std::int64_t>(x - layer.shown.left) * picture->width / layer.shown.Width()];
                if (!layer.blended || !IsClear(pixel)) row[x] = pixel;
            }
        }
    }
    return window;
}

}  // namespace host
