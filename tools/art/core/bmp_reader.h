#pragma once

#include <stdexcept>

#include "byte_io.h"
#include "indexed_bitmap.h"

namespace art {

struct BmpFormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Accepts only files laid out exactly as encode_bmp writes them, so a test
// reading our art also proves every header field; throws BmpFormatError.
IndexedBitmap decode_bmp(const Bytes& file);

}  // namespace art
