/*
 * Stores a true-colour picture as one Rgb per pixel, row after row. Reads and writes of single
 * pixels go through offset, which holds the bounds check.
 */
#include "rgb_image.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace art {

RgbImage::RgbImage(int width, int height, Rgb fill) : width_(width), height_(height) {
    if (width <= 0 || height <= 0) {
        throw std::invalid_argument("picture size must be positive");
    }
    pixels_.assign(std::size_t(width) * std::size_t(height), fill);
}

std::size_t RgbImage::offset(int x, int y) const {
    if (!contains(x, y)) {
        throw std::out_of_range("pixel (" + std::to_string(x) + "," + std::to_string(y) + ") outside the picture");
    }
    return std::size_t(y) * std::size_t(width_) + std::size_t(x);
}

Rgb RgbImage::at(int x, int y) const { return pixels_[offset(x, y)]; }

void RgbImage::set(int x, int y, Rgb colour) { pixels_[offset(x, y)] = colour; }

// The result is rounded back to 8 bits on each call, so blending order matters. White at coverage
// 0.25 over black gives 63.75, stored as 64.
void RgbImage::blend(int x, int y, Colour colour, double coverage) {
    set(x, y, to_rgb(mix(Colour::from(at(x, y)), colour, std::clamp(coverage, 0.0, 1.0))));
}

}  // namespace art
