#pragma once

#include <vector>

#include "pictures/art_file.h"

namespace art {

// Landing-gear lever: empty background, handle up, handle down.
std::vector<ArtFile> gear_art();

}  // namespace art
