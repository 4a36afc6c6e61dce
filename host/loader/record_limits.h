// How far the host follows a module's lists and trees before it calls them
// unended, and the other bounds its records must keep: the loader refuses a
// module past them, and `check` reports each as a finding.
#pragma once

#include <cstddef>
#include <cstdint>

namespace host {

inline constexpr int kMaxGauges = 64;              // Linkage.gauges, the NULL included
inline constexpr int kMaxImports = 16;             // ImportTable entries, the end included
inline constexpr int kMaxRootElements = 16;        // GaugeHeader.elements, the NULL included
inline constexpr std::size_t kMaxNameLength = 255;  // a gauge's name, in characters
inline constexpr int kMaxChildren = 256;           // one children array, the NULL included
inline constexpr int kMaxElements = 4096;          // one gauge's element tree
inline constexpr int kMaxTreeDepth = 32;           // levels below the background
inline constexpr int kMaxFailures = 64;            // one failure list, its end included
inline constexpr std::uint32_t kMaxIconPictures = 16;
inline constexpr std::uint32_t kMaxScalePoints = 256;  // one needle's scale table
inline constexpr int kMaxMouseRects = 1024;        // one mouse list, its end included
inline constexpr std::uintmax_t kMaxModuleFileBytes = 256u << 20;  // a module file, read whole before it is loaded

}  // namespace host
