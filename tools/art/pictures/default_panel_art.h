#pragma once

#include <vector>

#include "core/rgb_image.h"
#include "pictures/art_file.h"

namespace art {

// The default panel's own background picture, 24-bit, beside its panel file.
RgbImage default_panel_picture();
std::vector<ArtFile> default_panel_art();

}  // namespace art
