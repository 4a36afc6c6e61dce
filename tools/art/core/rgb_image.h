#pragma once

#include <vector>

#include "geometry.h"
#include "rgb.h"

namespace art {

// True-colour picture, rows stored top-down; for pictures the host takes as
// they are, such as a panel's background.
class RgbImage {
public:
    RgbImage(int width, int height, Rgb fill = black);

    int width() const { return width_; }
    int height() const { return height_; }
    PixelRect bounds() const { return {0, 0, width_, height_}; }

    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    Rgb at(int x, int y) const;
    void set(int x, int y, Rgb colour);
    // Blends colour over the pixel: coverage 0 keeps it, 1 replaces it.
    void blend(int x, int y, Colour colour, double coverage);

    friend bool operator==(const RgbImage&, const RgbImage&) = default;

private:
    // Where pixel (x, y) is stored; throws std::out_of_range outside the picture.
    std::size_t offset(int x, int y) const;

    int width_;
    int height_;
    std::vector<Rgb> pixels_;
};

}  // namespace art
