#include "scene_renderer.h"

#include <algorithm>

namespace art {

void render_scene(IndexedBitmap& bitmap, PixelRect clip, const Scene& scene, const RenderOptions& options) {
    const IndexSet allowed = options.allowed.empty() ? all_but_black(bitmap.palette()) : options.allowed;
    const int n = options.samples_per_axis;
    const int left = std::max(clip.left, 0);
    const int top = std::max(clip.top, 0);
    const int right = std::min(clip.right, bitmap.width());
    const int bottom = std::min(clip.bottom, bitmap.height());

    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            Colour sum;
            int covered = 0;
            for (int j = 0; j < n; ++j) {
                for (int i = 0; i < n; ++i) {
                    const auto c = scene(x + (i + 0.5) / n, y + (j + 0.5) / n);
                    if (c) {
                        sum = sum + *c;
                        ++covered;
                    }
                }
            }
            const double coverage = double(covered) / (n * n);
            if (covered == 0 || coverage < options.min_coverage) {
                continue;
            }
            const Colour below = Colour::from(bitmap.colour_at(x, y));
            const Colour blended = mix(below, sum * (1.0 / covered), coverage);
            bitmap.set(x, y, nearest_index(bitmap.palette(), allowed, blended));
        }
    }
}

}  // namespace art
