#pragma once

#include <cstddef>
#include <cstdint>

namespace art::bmp {

// Fixed layout of the only flavour of .bmp this project writes:
// file header, 40-byte info header, palette, 8-bit rows bottom-up.
inline constexpr std::size_t file_header_size = 14;
inline constexpr std::size_t info_header_size = 40;
inline constexpr std::size_t palette_offset = file_header_size + info_header_size;
inline constexpr std::uint32_t pixels_per_metre = 2835;  // 72 dpi

constexpr std::size_t row_stride(int width) { return (std::size_t(width) + 3) / 4 * 4; }

constexpr std::size_t pixel_offset(std::size_t palette_entries) { return palette_offset + 4 * palette_entries; }

}  // namespace art::bmp
