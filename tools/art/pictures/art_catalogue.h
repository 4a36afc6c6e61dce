#pragma once

#include <vector>

#include "pictures/art_file.h"

namespace art {

// Every file make-art writes, in a fixed order.
std::vector<ArtFile> all_art();

}  // namespace art
