#pragma once

#include <vector>

#include "pictures/art_file.h"

namespace art {

// Frequency setter: panel with four groups of drum windows, the drum
// strips seen through them, and the window masks.
std::vector<ArtFile> kivo_set_art();

}  // namespace art
