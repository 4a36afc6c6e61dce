#pragma once

#include <filesystem>
#include <string_view>

#include "core/byte_io.h"
#include "core/indexed_bitmap.h"

namespace art::testing {

// Files as committed in the source tree, not as generated now: these tests
// check what the gauges will actually load.
std::filesystem::path source_root();
Bytes committed_bytes(std::string_view relative_path);
IndexedBitmap committed_bitmap(std::string_view relative_path);

inline bool is_black(Rgb c) { return c == Rgb{0, 0, 0}; }
inline int brightness(Rgb c) { return (c.r + c.g + c.b) / 3; }

}  // namespace art::testing
