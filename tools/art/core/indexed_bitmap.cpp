/*
 * Guards the rules the bitmap depends on: a positive size, a palette that a byte can index, and no
 * pixel that names an entry beyond it. The constructor sets these up and set keeps them on each
 * write.
 */
#include "indexed_bitmap.h"

#include <stdexcept>
#include <string>

namespace art {

IndexedBitmap::IndexedBitmap(int width, int height, std::vector<Rgb> palette, std::uint8_t fill_index)
    : width_(width), height_(height), palette_(std::move(palette)) {
    if (width <= 0 || height <= 0) {
        throw std::invalid_argument("bitmap size must be positive");
    }
    // The palette parameter has been moved from by now, so the checks must read palette_.
    if (palette_.empty() || palette_.size() > 256) {
        throw std::invalid_argument("palette must hold 1 to 256 entries");
    }
    if (fill_index >= palette_.size()) {
        throw std::out_of_range("fill index outside the palette");
    }
    pixels_.assign(std::size_t(width) * std::size_t(height), fill_index);
}

std::uint8_t IndexedBitmap::at(int x, int y) const {
    if (!contains(x, y)) {
        throw std::out_of_range("pixel (" + std::to_string(x) + "," + std::to_string(y) + ") outside the bitmap");
    }
    // Rows lie one after another: in a bitmap 10 wide, pixel (3, 2) is element 23.
    return pixels_[std::size_t(y) * std::size_t(width_) + std::size_t(x)];
}

void IndexedBitmap::set(int x, int y, std::uint8_t index) {
    if (!contains(x, y)) {
        throw std::out_of_range("pixel (" + std::to_string(x) + "," + std::to_string(y) + ") outside the bitmap");
    }
    if (index >= palette_.size()) {
        throw std::out_of_range("palette index " + std::to_string(index) + " outside the palette");
    }
    pixels_[std::size_t(y) * std::size_t(width_) + std::size_t(x)] = index;
}

}  // namespace art
