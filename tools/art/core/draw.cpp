/*
 * Draws flat shapes by writing palette indexes into a bitmap, with no blending. Each shape works
 * out its own pixels and passes them to put, which drops those outside the bitmap, so a shape may
 * hang over an edge.
 */
#include "draw.h"

#include <algorithm>
#include <cmath>

namespace art {
namespace {

void put(IndexedBitmap& bitmap, int x, int y, std::uint8_t index) {
    // IndexedBitmap::set throws outside the bitmap; this test turns that into clipping. An index
    // beyond the palette still throws.
    if (bitmap.contains(x, y)) {
        bitmap.set(x, y, index);
    }
}

}  // namespace

void fill(IndexedBitmap& bitmap, std::uint8_t index) {
    fill_rect(bitmap, {0, 0, bitmap.width(), bitmap.height()}, index);
}

void fill_rect(IndexedBitmap& bitmap, PixelRect rect, std::uint8_t index) {
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
            put(bitmap, x, y, index);
        }
    }
}

void fill_disc(IndexedBitmap& bitmap, double cx, double cy, double radius, std::uint8_t index) {
    const int x0 = int(std::floor(cx - radius));
    const int x1 = int(std::ceil(cx + radius));
    const int y0 = int(std::floor(cy - radius));
    const int y1 = int(std::ceil(cy + radius));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            // Adding 0.5 measures from the pixel centre. A disc at (2, 2) with radius 1 fills
            // columns and rows 1 and 2, whose offsets are -0.5 and 0.5.
            const double dx = x + 0.5 - cx;
            const double dy = y + 0.5 - cy;
            if (dx * dx + dy * dy <= radius * radius) {
                put(bitmap, x, y, index);
            }
        }
    }
}

void recess(IndexedBitmap& bitmap, PixelRect rect, std::uint8_t shadow, std::uint8_t highlight) {
    // Running from left - 1 through right makes these two rows cover all four corners, so the side
    // loop needs only the rows of rect.
    for (int x = rect.left - 1; x <= rect.right; ++x) {
        put(bitmap, x, rect.top - 1, shadow);
        put(bitmap, x, rect.bottom, highlight);
    }
    for (int y = rect.top; y < rect.bottom; ++y) {
        put(bitmap, rect.left - 1, y, shadow);
        put(bitmap, rect.right, y, highlight);
    }
    // The corners where light and shadow meet read best as neither.
    put(bitmap, rect.right, rect.top - 1, shadow);
    put(bitmap, rect.left - 1, rect.bottom, shadow);
}

}  // namespace art
