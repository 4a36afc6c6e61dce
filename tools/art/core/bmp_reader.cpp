/*
 * Turns the bytes of a BMP file into an indexed or a 24-bit image, and throws BmpFormatError at
 * the first departure from one fixed layout. Both decoders start with read_headers, which proves
 * that the file's length equals headers, palette and rows together. The palette and pixel loops
 * rely on that proof and index the bytes without further bounds checks, so the header checks must
 * stay ahead of them.
 */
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

struct Layout {
    int width = 0;
    int height = 0;
    std::size_t palette_entries = 0;
    std::size_t stride = 0;
    std::size_t pixels_at = 0;

    // Where row y (counted from the top) starts in the file.
    std::size_t row_start(int y) const { return pixels_at + std::size_t(height - 1 - y) * stride; }
};

// Checks every header field; palettes hold 1 to 256 entries at 8 bits and none at 24.
Layout read_headers(const Bytes& file, std::uint16_t bits) {
    // Comes first because the checks below read fixed offsets up to byte 53.
    require(file.size() >= bmp::palette_offset, "shorter than its headers");
    require(file[0] == 'B' && file[1] == 'M', "no BM signature");
    require_field(file, 2, std::uint32_t(file.size()), "file size");
    require_field(file, 6, 0, "reserved words");

    require_field(file, 14, std::uint32_t(bmp::info_header_size), "info header size");
    Layout l;
    l.width = std::int32_t(get_u32(file, 18));
    // Read as signed, so a top-down file, which stores a negative height, fails the range check
    // below.
    l.height = std::int32_t(get_u32(file, 22));
    require(l.width > 0 && l.width <= 0x10000, "width " + std::to_string(l.width));
    require(l.height > 0 && l.height <= 0x10000, "height " + std::to_string(l.height) + " (rows must run bottom-up)");
    require(get_u16(file, 26) == 1, "planes");
    require(get_u16(file, 28) == bits, "bits per pixel (expected " + std::to_string(bits) + ")");
    require_field(file, 30, 0, "compression");

    // Width 5 at 24 bits uses 15 bytes a row and gives a stride of 16.
    l.stride = bmp::row_stride(l.width, bits / 8);
    const auto image_size = l.stride * std::size_t(l.height);
    require_field(file, 34, std::uint32_t(image_size), "image size");
    require_field(file, 38, bmp::pixels_per_metre, "horizontal resolution");
    require_field(file, 42, bmp::pixels_per_metre, "vertical resolution");

    l.palette_entries = get_u32(file, 46);
    if (bits == 8) {
        require(l.palette_entries >= 1 && l.palette_entries <= 256,
                "palette entry count " + std::to_string(l.palette_entries));
    } else {
        require(l.palette_entries == 0, "palette entry count " + std::to_string(l.palette_entries) + ", expected none");
    }
    require_field(file, 50, 0, "important colour count");

    // 256 palette entries put the pixels at 54 + 1024 = 1078; with no palette they start at 54.
    l.pixels_at = bmp::pixel_offset(l.palette_entries);
    require_field(file, 10, std::uint32_t(l.pixels_at), "pixel offset");
    // The stored size was already matched to the real length; this ties the length to the computed
    // layout, ruling out missing rows and trailing bytes.
    require(file.size() == l.pixels_at + image_size, "file length does not match its headers");
    return l;
}

// Checks the bytes from the end of the row's pixels up to the stride; a row that fills its stride
// has none.
void require_zero_padding(const Bytes& file, std::size_t row_start, std::size_t used, std::size_t stride) {
    for (auto pad = used; pad < stride; ++pad) {
        require(file[row_start + pad] == 0, "non-zero row padding");
    }
}

}  // namespace

IndexedBitmap decode_bmp(const Bytes& file) {
    const Layout l = read_headers(file, 8);
    std::vector<Rgb> palette;
    for (std::size_t i = 0; i < l.palette_entries; ++i) {
        const auto at = bmp::palette_offset + 4 * i;
        require(file[at + 3] == 0, "palette entry " + std::to_string(i) + " has a non-zero fourth byte");
        // Entries are stored blue, green, red, so the bytes are taken in reverse.
        palette.push_back({file[at + 2], file[at + 1], file[at]});
    }

    // The palette is moved away here, so the index check below uses the count in the layout.
    IndexedBitmap bitmap(l.width, l.height, std::move(palette));
    for (int y = 0; y < l.height; ++y) {
        // Stored rows run bottom-up: in a 3-row image, y = 0 reads the last stored row.
        const auto start = l.row_start(y);
        for (int x = 0; x < l.width; ++x) {
            const auto index = file[start + std::size_t(x)];
            // A palette may be shorter than 256 entries: with 16 of them, index 15 passes and 16
            // is refused.
            require(index < l.palette_entries, "pixel index " + std::to_string(index) + " outside the palette");
            bitmap.set(x, y, index);
        }
        require_zero_padding(file, start, std::size_t(l.width), l.stride);
    }
    return bitmap;
}

RgbImage decode_bmp24(const Bytes& file) {
    const Layout l = read_headers(file, 24);
    RgbImage image(l.width, l.height);
    for (int y = 0; y < l.height; ++y) {
        const auto start = l.row_start(y);
        for (int x = 0; x < l.width; ++x) {
            // Three bytes a pixel, blue first, swapped to red, green, blue on the next line.
            const auto at = start + 3 * std::size_t(x);
            image.set(x, y, {file[at + 2], file[at + 1], file[at]});
        }
        require_zero_padding(file, start, 3 * std::size_t(l.width), l.stride);
    }
    return image;
}

}  // namespace art
