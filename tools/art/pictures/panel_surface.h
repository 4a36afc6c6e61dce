#pragma once

#include "core/rgb_image.h"

namespace art {

// Fills the picture with the panel's painted sheet metal.
void paint_panel_surface(RgbImage& image);

}  // namespace art
