#pragma once

#include <cstddef>
#include <cstdint>

namespace art::bmp {

// Fixed layout of the two flavours of .bmp this project writes: file header,
// 40-byte info header, then either a palette and 8-bit rows (module
// resources) or 24-bit rows with no palette (panel pictures), bottom-up.
inline constexpr std::size_t file_header_size = 14;
inline constexpr std::size_t info_header_size = 40;
inline constexpr std::size_t palette_offset = file_header_size + info_header_size;
inline constexpr std::uint32_t pixels_per_metre = 2835;  // 72 dpi

// Rows are padded to whole 32-bit words.
constexpr std::size_t row_stride(int width, int bytes_per_pixel = 1) {
    return (std::size_t(width) * std::size_t(bytes_per_pixel) + 3) / 4 * 4;
}

constexpr std::size_t pixel_offset(std::size_t palette_entries) { return palette_offset + 4 * palette_entries; }

}  // namespace art::bmp
