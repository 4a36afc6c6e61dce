#pragma once

#include <vector>

#include "pictures/art_file.h"

namespace art {

// The example altimeter: its face, its two hands, the bug and the units flag's two pictures.
std::vector<ArtFile> example_altimeter_art();

}  // namespace art
