/*
 * Builds uncompressed Windows bitmaps in memory and writes byte vectors to disk. Both picture
 * builders check that the pixel count fits the size, then hand Layout a callback that fills one
 * row. Layout owns the format: it sizes the buffer, writes headers and palette, and decides where
 * in the file a row lands. The callbacks therefore work in top-first rows and need not know the
 * stored order or the padding.
 */
#include "bitmap_files.h"

#include <cstdint>
#include <fstream>
#include <functional>
#include <stdexcept>

namespace testing_support {
namespace {

// Writes the low byte first, as the format requires: 310, or 0x136, becomes 36 01 00 00. The four
// bytes from `at` must already exist in `out`.
void Put32(std::vector<unsigned char>& out, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(value >> (8 * i));
}

// The file and info headers, the palette, then the rows, each padded to four bytes.
std::vector<unsigned char> Layout(int width, int height, int depth, const std::vector<host::Rgb>& palette, RowOrder order,
                                  const std::function<void(unsigned char* row, int y)>& fill) {
    // Rounds the row up to a multiple of four: 3 pixels at 24 bits take 9 bytes and get 12, and 5
    // pixels at 8 bits get 8.
    const std::size_t stride = (static_cast<std::size_t>(width) * static_cast<std::size_t>(depth / 8) + 3) & ~std::size_t{3};
    // Palette entries take four bytes each, so two colours put the rows at 62 and an empty palette
    // puts them at 54.
    const std::size_t rows_at = 14 + 40 + palette.size() * 4;
    // The zero fill supplies the row padding, the fourth byte of each palette entry and the header
    // fields not set below.
    std::vector<unsigned char> out(rows_at + stride * static_cast<std::size_t>(height), 0);
    out[0] = 'B', out[1] = 'M';
    Put32(out, 2, static_cast<std::uint32_t>(out.size()));
    Put32(out, 10, static_cast<std::uint32_t>(rows_at));
    Put32(out, 14, 40);
    Put32(out, 18, static_cast<std::uint32_t>(width));
    // A negative height is how the format marks rows stored top-down; the cast keeps its two's
    // complement bits.
    Put32(out, 22, static_cast<std::uint32_t>(order == RowOrder::kBottomUp ? height : -height));
    out[26] = 1;
    out[28] = static_cast<unsigned char>(depth);
    Put32(out, 46, static_cast<std::uint32_t>(palette.size()));
    for (std::size_t i = 0; i < palette.size(); ++i) {
        // Colours are stored blue, green, red, and Rgb keeps blue in its low byte.
        out[54 + i * 4 + 0] = static_cast<unsigned char>(palette[i]);
        out[54 + i * 4 + 1] = static_cast<unsigned char>(palette[i] >> 8);
        out[54 + i * 4 + 2] = static_cast<unsigned char>(palette[i] >> 16);
    }
    for (int y = 0; y < height; ++y) {
        // In a bottom-up file of height 3, picture row 0 goes to stored row 2.
        const int stored = order == RowOrder::kBottomUp ? height - 1 - y : y;
        fill(out.data() + rows_at + static_cast<std::size_t>(stored) * stride, y);
    }
    return out;
}

}  // namespace

std::vector<unsigned char> BitmapFile24(int width, int height, const std::vector<host::Rgb>& pixels, RowOrder order) {
    // Checked before Layout runs, because the callback indexes `pixels` without a bounds check of
    // its own.
    if (pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) throw std::logic_error("picture size");
    return Layout(width, height, 24, {}, order, [&](unsigned char* row, int y) {
        for (int x = 0; x < width; ++x) {
            const host::Rgb colour = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
            row[x * 3 + 0] = static_cast<unsigned char>(colour);
            row[x * 3 + 1] = static_cast<unsigned char>(colour >> 8);
            row[x * 3 + 2] = static_cast<unsigned char>(colour >> 16);
        }
    });
}

std::vector<unsigned char> BitmapFile8(int width, int height, const std::vector<host::Rgb>& palette, const std::vector<unsigned char>& indexes,
                                       RowOrder order) {
    if (indexes.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) throw std::logic_error("picture size");
    return Layout(width, height, 8, palette, order, [&](unsigned char* row, int y) {
        for (int x = 0; x < width; ++x) row[x] = indexes[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    });
}

void WriteBytes(const std::filesystem::path& file, const std::vector<unsigned char>& bytes) {
    // Binary mode keeps a byte of value 10 from being turned into a two-byte line end on Windows.
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open is caught here too, since the stream stays in its failed state through the
    // write.
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace testing_support
