#pragma once

#include "byte_io.h"
#include "indexed_bitmap.h"
#include "rgb_image.h"

namespace art {

// Encodes as an uncompressed 8-bit bottom-up Windows bitmap.
Bytes encode_bmp(const IndexedBitmap& bitmap);
// Encodes as an uncompressed 24-bit bottom-up Windows bitmap, no palette.
Bytes encode_bmp24(const RgbImage& image);

}  // namespace art
