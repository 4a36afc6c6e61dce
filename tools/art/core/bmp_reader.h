#pragma once

#include <stdexcept>

#include "byte_io.h"
#include "indexed_bitmap.h"
#include "rgb_image.h"

namespace art {

struct BmpFormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Accept only files laid out exactly as encode_bmp and encode_bmp24 write
// them, so a test reading our art also proves every header field; throw
// BmpFormatError.
IndexedBitmap decode_bmp(const Bytes& file);
RgbImage decode_bmp24(const Bytes& file);

}  // namespace art
