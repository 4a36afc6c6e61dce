/*
 * Decodes uncompressed Windows bitmaps into top-down rows of 0xRRGGBB pixels and indexes which of
 * them are drawn. Both decoders follow one path: ReadLayout validates the header and loads the
 * palette, ReadRows checks the pixel area and converts it, and Bitmap::FindRuns derives the runs
 * and bounds. MakeBitmap joins that path at its last step with pixels the caller already has. The
 * derived fields describe the pixels as they were when FindRuns last ran, so it has to run again
 * after a change to them.
 */
#include "bitmap.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace host {
namespace {

// Reads little-endian fields, refusing to run past the end.
class ByteReader {
public:
    explicit ByteReader(std::span<const unsigned char> bytes) : bytes_(bytes) {}

    // Compares against what is left after `offset` instead of adding the two, so a huge count
    // cannot wrap round and pass.
    bool Has(std::size_t offset, std::size_t count) const { return offset <= bytes_.size() && count <= bytes_.size() - offset; }

    std::uint32_t U32(std::size_t offset) const { return static_cast<std::uint32_t>(Read(offset, 4)); }
    std::int32_t S32(std::size_t offset) const { return static_cast<std::int32_t>(U32(offset)); }
    std::uint16_t U16(std::size_t offset) const { return static_cast<std::uint16_t>(Read(offset, 2)); }
    unsigned char Byte(std::size_t offset) const { return static_cast<unsigned char>(Read(offset, 1)); }

private:
    // The other readers come through here, so a field past the end throws instead of reading stray
    // memory. The bytes 28 00 00 00 give 0x28, or 40.
    std::uint64_t Read(std::size_t offset, std::size_t count) const {
        if (!Has(offset, count)) throw std::runtime_error("bitmap is cut short");
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < count; ++i) value |= std::uint64_t{bytes_[offset + i]} << (8 * i);
        return value;
    }

    std::span<const unsigned char> bytes_;
};

// The reason is built before the call even when the condition holds, so its expression must be
// valid in both cases.
void Require(bool condition, const std::string& reason) {
    if (!condition) throw std::runtime_error(reason);
}

// The info header at `at` and what follows it: the size, the row order, the
// depth and (8 bits) the palette. `depths` says which depths the caller takes.
struct DibLayout {
    int width = 0, height = 0;
    bool bottom_up = true;
    int depth = 8;
    std::size_t palette_end = 0;  // where the rows follow when nothing says otherwise
    // Stays empty for 24-bit bitmaps.
    std::vector<Rgb> palette;
};

std::string DepthText(std::uint16_t depth) { return std::to_string(depth) + " bits per pixel"; }

// `at` is where the info header begins: 0 for a bare DIB, 14 behind a file header. On return both
// sides are positive and within the limit, which ReadRows relies on for its sizes.
DibLayout ReadLayout(const ByteReader& in, std::size_t at, bool true_colour_too) {
    Require(in.Has(at, 40), "bitmap is shorter than its 40-byte header");
    const std::uint32_t header_size = in.U32(at);
    Require(header_size == 40 || header_size == 108 || header_size == 124,
            "bitmap header size " + std::to_string(header_size) + " is not 40, 108 or 124" + (header_size == 12 ? " (an OS/2 bitmap)" : ""));
    // The first check covered 40 bytes; the longer headers need their own.
    Require(in.Has(at, header_size), "bitmap is shorter than its header");
    DibLayout layout;
    layout.width = in.S32(at + 4);
    const std::int32_t stored_height = in.S32(at + 8);
    Require(in.U16(at + 12) == 1, "bitmap plane count is not 1");
    const std::uint16_t depth = in.U16(at + 14);
    if (true_colour_too)
        Require(depth == 8 || depth == 24, "bitmap has " + DepthText(depth) + ", not 8 (palettised) or 24");
    else
        Require(depth == 8, "bitmap has " + DepthText(depth) + ", not 8");
    layout.depth = depth;
    const std::uint32_t compression = in.U32(at + 16);
    Require(compression == 0, "bitmap is compressed (compression " + std::to_string(compression) +
                                  (compression == 1 ? ", RLE8" : compression == 2 ? ", RLE4" : compression == 3 ? ", bit fields" : "") +
                                  "); only uncompressed bitmaps are read");
    Require(layout.width > 0 && layout.width <= kMaxBitmapSide, "bitmap width " + std::to_string(layout.width) + " is outside 1 to 4096");
    // The range is checked while the height is still signed, so the negation below cannot
    // overflow.
    Require(stored_height != 0 && stored_height >= -kMaxBitmapSide && stored_height <= kMaxBitmapSide,
            "bitmap height " + std::to_string(stored_height) + " is outside 1 to 4096");
    // A negative height marks rows stored from the top down: -20 means 20 rows, the top one first.
    layout.bottom_up = stored_height > 0;
    layout.height = layout.bottom_up ? stored_height : -stored_height;
    layout.palette_end = at + header_size;
    if (depth != 8) return layout;

    const std::uint32_t colours_used = in.U32(at + 32);
    // Zero stands for the full palette of an 8-bit bitmap.
    const std::uint32_t palette_size = colours_used == 0 ? 256 : colours_used;
    // Capping the count first keeps the multiplication by 4 below from wrapping.
    Require(palette_size <= 256, "bitmap palette of " + std::to_string(colours_used) + " colours is more than 256");
    const std::size_t palette_at = at + header_size;
    Require(in.Has(palette_at, palette_size * 4), "bitmap palette runs past the end of the resource");
    layout.palette.resize(palette_size);
    for (std::uint32_t i = 0; i < palette_size; ++i) {
        const std::size_t entry = palette_at + i * 4;
        // An entry is blue, green, red and a fourth byte that is not used: 10 20 30 00 becomes
        // 0x302010.
        layout.palette[i] = (Rgb{in.Byte(entry + 2)} << 16) | (Rgb{in.Byte(entry + 1)} << 8) | in.Byte(entry);
    }
    layout.palette_end = palette_at + palette_size * 4;
    return layout;
}

// The rows from `rows_at` on, each padded to four bytes.
Bitmap ReadRows(std::span<const unsigned char> bytes, const DibLayout& layout, std::size_t rows_at) {
    const ByteReader in(bytes);
    const int width = layout.width, height = layout.height;
    const std::size_t bytes_per_pixel = static_cast<std::size_t>(layout.depth / 8);
    // A row 5 pixels wide takes 15 bytes at 24 bits, padded to 16, or 5 bytes at 8 bits, padded to
    // 8.
    const std::size_t stride = (static_cast<std::size_t>(width) * bytes_per_pixel + 3) & ~std::size_t{3};
    // This one check covers the whole pixel area; the loops below use raw pointers and depend on
    // it.
    Require(in.Has(rows_at, stride * static_cast<std::size_t>(height)), "bitmap pixel rows run past the end of the resource");
    Bitmap bitmap{width, height, std::vector<Rgb>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height))};
    const std::size_t palette_size = layout.palette.size();
    for (int y = 0; y < height; ++y) {
        // With 3 rows stored bottom-up, the top row y = 0 is stored row 2.
        const int stored_row = layout.bottom_up ? height - 1 - y : y;
        const unsigned char* row = bytes.data() + rows_at + static_cast<std::size_t>(stored_row) * stride;
        Rgb* to = bitmap.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (int x = 0; x < width; ++x) {
            if (bytes_per_pixel == 3) {
                const unsigned char* pixel = row + static_cast<std::size_t>(x) * 3;  // blue, green, red
                to[x] = (Rgb{pixel[2]} << 16) | (Rgb{pixel[1]} << 8) | pixel[0];
                continue;
            }
            const unsigned char index = row[x];
            // A palette may have fewer than 256 colours, so an index byte can point past it.
            if (index >= palette_size)
                throw std::runtime_error("bitmap pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") uses colour " +
                                         std::to_string(index) + " past its palette of " + std::to_string(palette_size));
            to[x] = layout.palette[index];
        }
    }
    bitmap.FindRuns();
    return bitmap;
}

}  // namespace

// Takes 8-bit bitmaps alone. Without a file header to place the rows, they are read from right
// after the palette.
Bitmap DecodeDib(std::span<const unsigned char> bytes) {
    const DibLayout layout = ReadLayout(ByteReader(bytes), 0, false);
    return ReadRows(bytes, layout, layout.palette_end);
}

Bitmap DecodeBitmapFile(std::span<const unsigned char> bytes) {
    const ByteReader in(bytes);
    Require(in.Has(0, 14) && bytes[0] == 'B' && bytes[1] == 'M', "is not a Windows bitmap (it does not begin with 'BM')");
    const DibLayout layout = ReadLayout(in, 14, true);
    // The file header says where the rows begin; writers that leave it 0 put them after the palette.
    const std::uint32_t rows_at = in.U32(10);
    // For an 8-bit file with a 40-byte header and 256 colours, the rows can begin no earlier than
    // 14 + 40 + 1024 = 1078.
    Require(rows_at == 0 || rows_at >= layout.palette_end, "bitmap rows would begin at byte " + std::to_string(rows_at) + ", inside its header");
    return ReadRows(bytes, layout, rows_at == 0 ? layout.palette_end : rows_at);
}

// A pixel of 0 counts as not drawn, so pure black in a source bitmap leaves a gap. The row 0 7 7 0
// 5 gives the runs {1, 2} and {4, 1}, each a start column and a length.
void Bitmap::FindRuns() {
    runs.clear();
    // Ends with height + 1 entries: the runs of row y go from row_starts[y] up to, not including,
    // row_starts[y + 1].
    row_starts.assign(1, 0);
    // The bounds start inside out, each first at its maximum and each end at 0, and stay so when
    // nothing is drawn. The ends are one past the last drawn row or column.
    first_drawn_row = height;
    end_drawn_row = 0;
    first_drawn_column = width;
    end_drawn_column = 0;
    for (int y = 0; y < height; ++y) {
        const Rgb* row = Row(y);
        for (int x = 0; x < width;) {
            if (row[x] == 0) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < width && row[x] != 0) ++x;
            runs.push_back({start, x - start});
            first_drawn_column = std::min(first_drawn_column, start);
            end_drawn_column = std::max(end_drawn_column, x);
        }
        // row_starts.back() is still the run count from before this row, so the comparison has to
        // precede the push_back below.
        if (runs.size() > row_starts.back()) {
            first_drawn_row = std::min(first_drawn_row, y);
            end_drawn_row = y + 1;
        }
        row_starts.push_back(static_cast<std::uint32_t>(runs.size()));
    }
    solid = std::none_of(pixels.begin(), pixels.end(), [](Rgb p) { return p == 0; });
    // The emptiness test guards front(). A bitmap of zeros alone is also plain, with colour 0, so
    // `plain` has to be asked before `plain_colour` means anything.
    plain = !pixels.empty() && std::all_of(pixels.begin(), pixels.end(), [&](Rgb p) { return p == pixels.front(); });
    plain_colour = plain ? pixels.front() : 0;
}

// `pixels` must hold width * height colours, row by row from the top, since FindRuns walks them by
// those sizes.
Bitmap MakeBitmap(int width, int height, std::vector<Rgb> pixels) {
    Bitmap bitmap{width, height, std::move(pixels)};
    bitmap.FindRuns();
    return bitmap;
}

}  // namespace host
