// Pictures as the host draws them, decoded from a module's bitmap resources.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace host {

// 0x00RRGGBB. Pure black (0) lets what lies below show in an element whose
// image_flags ask for it.
using Rgb = std::uint32_t;

// A stretch of one row whose pixels are all drawn (none pure black).
struct PixelRun {
    std::int32_t x = 0;
    std::int32_t length = 0;
};

struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;  // top row first
    // Where the non-black pixels lie, so a keyed copy skips the transparent
    // parts: row y's runs are runs[row_starts[y]] up to runs[row_starts[y + 1]].
    std::vector<PixelRun> runs;
    std::vector<std::uint32_t> row_starts;
    int first_drawn_row = 0, end_drawn_row = 0;        // the rows that have runs lie in between
    int first_drawn_column = 0, end_drawn_column = 0;  // and the columns
    bool plain = false;  // every pixel is `plain_colour` (a black background, say)
    bool solid = false;  // no pixel is black: a keyed copy is a plain copy
    Rgb plain_colour = 0;

    Rgb At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
    const Rgb* Row(int y) const { return pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width); }

    // Indexes the runs and finds a plain picture; call again after changing the pixels.
    void FindRuns();
    bool HasRuns() const { return row_starts.size() == static_cast<std::size_t>(height) + 1; }
    std::span<const PixelRun> RowRuns(int y) const {
        return {runs.data() + row_starts[static_cast<std::size_t>(y)], runs.data() + row_starts[static_cast<std::size_t>(y) + 1]};
    }
    // True for a picture with no drawn pixel at all, such as a plain black mask.
    bool AllBlack() const { return HasRuns() && runs.empty(); }
};

// A picture from pixels, its runs indexed.
Bitmap MakeBitmap(int width, int height, std::vector<Rgb> pixels);

inline constexpr int kMaxBitmapSide = 4096;

// Decodes an 8-bit palettised device-independent bitmap (an info header, the
// palette, then the rows), as a module stores it. Throws std::runtime_error
// saying what is wrong; never reads outside `bytes`.
Bitmap DecodeDib(std::span<const unsigned char> bytes);

// Decodes a Windows bitmap file (a panel's picture): the file header, then an
// uncompressed bitmap of 8 bits through its palette or of 24 bits, rows
// bottom-up or top-down. Throws std::runtime_error saying what is wrong, and
// why a bitmap of another kind is refused; never reads outside `bytes`.
Bitmap DecodeBitmapFile(std::span<const unsigned char> bytes);

}  // namespace host
