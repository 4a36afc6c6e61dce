#pragma once

#include <vector>

#include "pictures/art_file.h"

namespace art {

// Light switch bank: screwed mounting strip, lever down and up under each
// switch's ids, and the click sound.
std::vector<ArtFile> lights_art();

}  // namespace art
