/*
 * Pairs an output path with a bitmap's encoded BMP bytes.
 */
#include "art_file.h"

#include "core/bmp_writer.h"

namespace art {

ArtFile bitmap_file(std::string path, const IndexedBitmap& bitmap) { return {std::move(path), encode_bmp(bitmap)}; }

}  // namespace art
