#pragma once

#include <vector>

#include "pictures/art_file.h"

namespace art {

// Radio altimeter overlays: empty background, height needle, danger-height
// marker, warning lamp and the red band on the dial.
std::vector<ArtFile> ralt_art();

}  // namespace art
