#include "bmp_writer.h"

#include "bmp_layout.h"

namespace art {

Bytes encode_bmp(const IndexedBitmap& bitmap) {
    const auto stride = bmp::row_stride(bitmap.width());
    const auto image_size = stride * std::size_t(bitmap.height());
    const auto palette_entries = bitmap.palette().size();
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
    put_u32(out, std::uint32_t(bitmap.width()));
    put_u32(out, std::uint32_t(bitmap.height()));  // positive: rows run bottom-up
    put_u16(out, 1);
    put_u16(out, 8);
    put_u32(out, 0);  // BI_RGB
    put_u32(out, std::uint32_t(image_size));
    put_u32(out, bmp::pixels_per_metre);
    put_u32(out, bmp::pixels_per_metre);
    put_u32(out, std::uint32_t(palette_entries));
    put_u32(out, 0);

    for (const Rgb& c : bitmap.palette()) {
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
        out.push_back(0);
    }

    for (int y = bitmap.height() - 1; y >= 0; --y) {
        for (int x = 0; x < bitmap.width(); ++x) {
            out.push_back(bitmap.at(x, y));
        }
        for (auto pad = std::size_t(bitmap.width()); pad < stride; ++pad) {
            out.push_back(0);
        }
    }
    return out;
}

}  // namespace art
