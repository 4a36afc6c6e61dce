#pragma once

#include <vector>

#include "core/rgb_image.h"
#include "pictures/art_file.h"

namespace art {

// The pictures of the sample aircraft panel the tests read (tests/aircraft/panel):
// every part the gauges' black lets through, at each gauge's place and size.
RgbImage sample_main_picture();
RgbImage sample_radio_picture();
IndexedBitmap sample_navigation_picture();

std::vector<ArtFile> sample_panel_art();

}  // namespace art
