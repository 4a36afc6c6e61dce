/*
 * Holds a picture as one palette index per pixel, together with the palette that gives the indexes
 * their colours. Single pixels change through set alone.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "rgb.h"

namespace art {

// 8-bit palettised picture, rows stored top-down.
class IndexedBitmap {
public:
    IndexedBitmap(int width, int height, std::vector<Rgb> palette, std::uint8_t fill_index = 0);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<Rgb>& palette() const { return palette_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }

    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    std::uint8_t at(int x, int y) const;
    // The constructor and set admit only indexes within the palette, so this lookup needs no check
    // of its own.
    Rgb colour_at(int x, int y) const { return palette_[at(x, y)]; }
    void set(int x, int y, std::uint8_t index);

    friend bool operator==(const IndexedBitmap&, const IndexedBitmap&) = default;

private:
    int width_;
    int height_;
    std::vector<Rgb> palette_;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace art
