#pragma once

#include <cstdint>

#include "geometry.h"
#include "indexed_bitmap.h"

namespace art {

// Hard-edged drawing straight in palette indexes, for flat panel parts.
void fill(IndexedBitmap& bitmap, std::uint8_t index);
void fill_rect(IndexedBitmap& bitmap, PixelRect rect, std::uint8_t index);
// Every pixel whose centre lies within radius of (cx, cy).
void fill_disc(IndexedBitmap& bitmap, double cx, double cy, double radius, std::uint8_t index);

// One-pixel frame just outside rect: shadow on the top and left edges,
// highlight on the bottom and right, so rect looks sunk into the panel.
void recess(IndexedBitmap& bitmap, PixelRect rect, std::uint8_t shadow, std::uint8_t highlight);

}  // namespace art
