#pragma once

#include <string>
#include <vector>

#include "core/byte_io.h"
#include "core/indexed_bitmap.h"

namespace art {

// One generated file, path relative to the output root (e.g. "gear/art/x.bmp").
struct ArtFile {
    std::string path;
    Bytes bytes;
};

ArtFile bitmap_file(std::string path, const IndexedBitmap& bitmap);

}  // namespace art
