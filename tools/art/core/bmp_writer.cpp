/*
 * Serialises an indexed or a 24-bit image to BMP bytes by appending in file order: headers, then
 * the palette if there is one, then padded rows from the bottom up. Sizes and offsets are computed
 * before any pixel is written, so the loops in each encoder must append exactly the bytes the
 * headers announce.
 */
#include "bmp_writer.h"

#include "bmp_layout.h"

namespace art {
namespace {

// The file and info headers; the palette, if any, and the rows follow.
Bytes headers(int width, int height, std::uint16_t bits, std::size_t palette_entries) {
    const auto stride = bmp::row_stride(width, bits / 8);
    const auto image_size = stride * std::size_t(height);
    // A 5 by 2 image at 8 bits with 4 colours has stride 8, image size 16 and offset 54 + 16 = 70,
    // making 86 bytes in all.
    const auto offset = bmp::pixel_offset(palette_entries);

    Bytes out;
    out.reserve(offset + image_size);

    out.push_back('B');
    out.push_back('M');
    put_u32(out, std::uint32_t(offset + image_size));
    put_u16(out, 0);
    put_u16(out, 0);
    put_u32(out, std::uint32_t(offset));

    put_u32(out, std::uint32_t(bmp::info_header_size));
    put_u32(out, std::uint32_t(width));
    put_u32(out, std::uint32_t(height));  // positive: rows run bottom-up
    put_u16(out, 1);
    put_u16(out, bits);
    put_u32(out, 0);  // BI_RGB
    put_u32(out, std::uint32_t(image_size));
    put_u32(out, bmp::pixels_per_metre);
    put_u32(out, bmp::pixels_per_metre);
    // Written out even for a full palette of 256, and 0 for 24-bit images; the reader checks both
    // cases.
    put_u32(out, std::uint32_t(palette_entries));
    put_u32(out, 0);
    return out;
}

// Fills a row with zeros up to its stride: 5 bytes written with stride 8 adds 3.
void pad_row(Bytes& out, std::size_t written, std::size_t stride) {
    for (auto pad = written; pad < stride; ++pad) {
        out.push_back(0);
    }
}

}  // namespace

Bytes encode_bmp(const IndexedBitmap& bitmap) {
    Bytes out = headers(bitmap.width(), bitmap.height(), 8, bitmap.palette().size());
    for (const Rgb& c : bitmap.palette()) {
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
        // The fourth byte of a palette entry is reserved and must be zero for the reader.
        out.push_back(0);
    }
    const auto stride = bmp::row_stride(bitmap.width());
    for (int y = bitmap.height() - 1; y >= 0; --y) {
        for (int x = 0; x < bitmap.width(); ++x) {
            out.push_back(bitmap.at(x, y));
        }
        pad_row(out, std::size_t(bitmap.width()), stride);
    }
    return out;
}

Bytes encode_bmp24(const RgbImage& image) {
    Bytes out = headers(image.width(), image.height(), 24, 0);
    const auto stride = bmp::row_stride(image.width(), 3);
    for (int y = image.height() - 1; y >= 0; --y) {
        for (int x = 0; x < image.width(); ++x) {
            const Rgb c = image.at(x, y);
            out.push_back(c.b);
            out.push_back(c.g);
            out.push_back(c.r);
        }
        pad_row(out, 3 * std::size_t(image.width()), stride);
    }
    return out;
}

}  // namespace art
