// Resizes a gauge's picture to the size a panel shows it at, and lays the
// result over the panel.
#pragma once

#include <vector>

#include "canvas.h"

namespace host {

// A pixel that covers what lies below it in part: its colour already weighed
// by how much it covers (premultiplied), and that cover, from 0 to 1.
struct CoveringPixel {
    double red = 0.0, green = 0.0, blue = 0.0;
    double cover = 0.0;
};

struct CoveringPicture {
    int width = 0;
    int height = 0;
    std::vector<CoveringPixel> pixels;  // top row first

    const CoveringPixel& At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
};

// Area averaging: every target pixel takes the source pixels it covers, each
// weighted by the part of it that falls inside, and a clear source pixel adds
// cover and colour nothing. So a target pixel over a picture's edge covers
// the panel in part, with the colour of the picture's own pixels: no dark
// fringe, and no black where the picture was clear. Shrinking keeps thin
// lines as softer lines instead of dropping them; enlarging by a whole factor
// repeats each pixel exactly.
CoveringPicture ScalePicture(const Canvas& source, int width, int height);

// The picture over the target with its top-left corner at (left, top): a
// pixel of cover 1 replaces what is there, one of cover 0 leaves it exactly
// as it was, one between blends the two.
void LayOver(Canvas& target, const CoveringPicture& picture, int left, int top);

}  // namespace host
