/*
 * Reads and decodes art straight from the source tree, whose root ART_SOURCE_ROOT gives at build
 * time, through committed_bytes.
 */
#include "art_test_support.h"

#include "core/bmp_reader.h"

namespace art::testing {

std::filesystem::path source_root() { return ART_SOURCE_ROOT; }

Bytes committed_bytes(std::string_view relative_path) { return read_file_bytes(source_root() / relative_path); }

IndexedBitmap committed_bitmap(std::string_view relative_path) { return decode_bmp(committed_bytes(relative_path)); }

}  // namespace art::testing
