#include "bmp_reader.h"

#include <string>

#include "bmp_layout.h"

namespace art {
namespace {

void require(bool ok, const std::string& what) {
    if (!ok) {
        throw BmpFormatError("bad bitmap: " + what);
    }
}

void require_field(const Bytes& file, std::size_t offset, std::uint32_t expected, const char* name) {
    const auto actual = get_u32(file, offset);
    require(actual == expected,
            std::string(name) + " is " + std::to_string(actual) + ", expected " + std::to_string(expected));
}

}  // namespace

IndexedBitmap decode_bmp(const Bytes& file) {
    require(file.size() >= bmp::palette_offset, "shorter than its headers");
    require(file[0] == 'B' && file[1] == 'M', "no BM signature");
    require_field(file, 2, std::uint32_t(file.size()), "file size");
    require_field(file, 6, 0, "reserved words");

    require_field(file, 14, std::uint32_t(bmp::info_header_size), "info header size");
    const auto width = std::int32_t(get_u32(file, 18));
    const auto height = std::int32_t(get_u32(file, 22));
    require(width > 0 && width <= 0x10000, "width " + std::to_string(width));
    require(height > 0 && height <= 0x10000, "height " + std::to_string(height) + " (rows must run bottom-up)");
    require(get_u16(file, 26) == 1, "planes");
    require(get_u16(file, 28) == 8, "bits per pixel");
    require_field(file, 30, 0, "compression");

    const auto stride = bmp::row_stride(width);
    const auto image_size = stride * std::size_t(height);
    require_field(file, 34, std::uint32_t(image_size), "image size");
    require_field(file, 38, bmp::pixels_per_metre, "horizontal resolution");
    require_field(file, 42, bmp::pixels_per_metre, "vertical resolution");

    const auto entries = get_u32(file, 46);
    require(entries >= 1 && entries <= 256, "palette entry count " + std::to_string(entries));
    require_field(file, 50, 0, "important colour count");

    const auto offset = bmp::pixel_offset(entries);
    require_field(file, 10, std::uint32_t(offset), "pixel offset");
    require(file.size() == offset + image_size, "file length does not match its headers");

    std::vector<Rgb> palette;
    for (std::size_t i = 0; i < entries; ++i) {
        const auto at = bmp::palette_offset + 4 * i;
        require(file[at + 3] == 0, "palette entry " + std::to_string(i) + " has a non-zero fourth byte");
        palette.push_back({file[at + 2], file[at + 1], file[at]});
    }

    IndexedBitmap bitmap(width, height, std::move(palette));
    for (int row = 0; row < height; ++row) {
        const auto start = offset + std::size_t(row) * stride;
        const int y = height - 1 - row;
        for (int x = 0; x < width; ++x) {
            const auto index = file[start + std::size_t(x)];
            require(index < entries, "pixel index " + std::to_string(index) + " outside the palette");
            bitmap.set(x, y, index);
        }
        for (auto pad = std::size_t(width); pad < stride; ++pad) {
            require(file[start + pad] == 0, "non-zero row padding");
        }
    }
    return bitmap;
}

}  // namespace art
