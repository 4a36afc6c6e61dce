#pragma once

#include <functional>
#include <optional>

#include "geometry.h"
#include "indexed_bitmap.h"
#include "palette.h"
#include "rgb_image.h"

namespace art {

// A picture described continuously: the colour at a point, or nothing where
// the shape does not reach. Pixel (x, y) spans [x, x+1) x [y, y+1).
using Scene = std::function<std::optional<Colour>(double x, double y)>;

struct RenderOptions {
    int samples_per_axis = 4;
    // Pixels covered less than this keep what was there, so faint edges
    // never turn into stray dots.
    double min_coverage = 0.3;
    // Entries the quantiser may pick; empty means every entry but black.
    IndexSet allowed;
};

// Supersamples the scene inside clip, blends it over the pixels already
// there, and picks the nearest allowed palette entry.
void render_scene(IndexedBitmap& bitmap, PixelRect clip, const Scene& scene, const RenderOptions& options = {});

// The same in true colour: every covered pixel takes the scene in
// proportion to its coverage, so edges come out smooth.
void render_scene(RgbImage& image, PixelRect clip, const Scene& scene, int samples_per_axis = 4);

}  // namespace art
