/*
 * Turns a continuous scene into pixels. Each pixel in the clipped area is sampled on a grid,
 * giving a mean colour and a coverage, and that colour is mixed over what the picture already
 * holds. The true-colour version stores the mix, while the indexed one looks up the nearest
 * allowed palette entry. Since existing pixels are read, scenes drawn later lie over earlier ones.
 */
#include "scene_renderer.h"

#include <algorithm>

namespace art {
namespace {

struct Sample {
    // Averaged over the samples that hit the shape only, so misses lower coverage without
    // darkening the colour.
    Colour mean;
    double coverage = 0.0;
};

// n x n samples spread evenly over pixel (x, y).
Sample sample_pixel(const Scene& scene, int x, int y, int n) {
    Colour sum;
    int covered = 0;
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            // Samples sit at the centres of n x n subcells: for n = 4, at 0.125, 0.375, 0.625 and
            // 0.875 of the pixel.
            const auto c = scene(x + (i + 0.5) / n, y + (j + 0.5) / n);
            if (c) {
                sum = sum + *c;
                ++covered;
            }
        }
    }
    // With 4 hits out of 16, the sum is divided by 4 and coverage is 0.25, below the default
    // min_coverage. n must be at least 1.
    return {covered ? sum * (1.0 / covered) : Colour{}, double(covered) / (n * n)};
}

// Calls paint(x, y) for each pixel of clip that lies inside a width x height picture.
template <class Paint>
void for_each_pixel(PixelRect clip, int width, int height, Paint&& paint) {
    const int right = std::min(clip.right, width);
    const int bottom = std::min(clip.bottom, height);
    for (int y = std::max(clip.top, 0); y < bottom; ++y) {
        for (int x = std::max(clip.left, 0); x < right; ++x) {
            paint(x, y);
        }
    }
}

}  // namespace

void render_scene(IndexedBitmap& bitmap, PixelRect clip, const Scene& scene, const RenderOptions& options) {
    const IndexSet allowed = options.allowed.empty() ? all_but_black(bitmap.palette()) : options.allowed;
    for_each_pixel(clip, bitmap.width(), bitmap.height(), [&](int x, int y) {
        const Sample s = sample_pixel(scene, x, y, options.samples_per_axis);
        // The zero test matters when min_coverage is 0: without it, untouched pixels would be
        // requantised and might change colour.
        if (s.coverage == 0.0 || s.coverage < options.min_coverage) {
            return;
        }
        const Colour blended = mix(Colour::from(bitmap.colour_at(x, y)), s.mean, s.coverage);
        bitmap.set(x, y, nearest_index(bitmap.palette(), allowed, blended));
    });
}

void render_scene(RgbImage& image, PixelRect clip, const Scene& scene, int samples_per_axis) {
    for_each_pixel(clip, image.width(), image.height(), [&](int x, int y) {
        const Sample s = sample_pixel(scene, x, y, samples_per_axis);
        if (s.coverage > 0.0) {
            image.blend(x, y, s.mean, s.coverage);
        }
    });
}

}  // namespace art
