#pragma once

#include "byte_io.h"
#include "indexed_bitmap.h"

namespace art {

// Encodes as an uncompressed 8-bit bottom-up Windows bitmap.
Bytes encode_bmp(const IndexedBitmap& bitmap);

}  // namespace art
