// Copies of a whole picture onto a canvas, clipped to the canvas first and done row by row.
#pragma once

#include <cstring>

#include "bitmap.h"
#include "canvas.h"
#include "pixel_box.h"

namespace host {

// Copies `count` pixels between two pictures. The runs of a gauge's pictures
// are short (a drum window's row, an icon's stretch), so they are copied in
// place in 16-byte pieces, the last one overlapping: a call to memcpy costs
// more than such a copy.
inline void CopyRun(Rgb* to, const Rgb* from, int count) {
    if (count < 4) {
        for (int i = 0; i < count; ++i) to[i] = from[i];
        return;
    }
    if (count > 64) {
        std::memcpy(to, from, static_cast<std::size_t>(count) * sizeof(Rgb));
        return;
    }
    for (int i = 0; i + 4 < count; i += 4) __builtin_memcpy(to + i, from + i, 16);
    __builtin_memcpy(to + count - 4, from + count - 4, 16);
}

// Sets `count` pixels to `colour`, in place in 16-byte pieces as CopyRun copies.
inline void FillRun(Rgb* to, Rgb colour, int count) {
    if (count < 4) {
        for (int i = 0; i < count; ++i) to[i] = colour;
        return;
    }
    const Rgb four[4] = {colour, colour, colour, colour};
    for (int i = 0; i + 4 < count; i += 4) __builtin_memcpy(to + i, four, 16);
    __builtin_memcpy(to + count - 4, four, 16);
}

// The part of a picture of `width` x `height` with its top-left corner at
// (left, top) that lies on the target, in the picture's own coordinates.
PixelBox PartOnTarget(const Canvas& target, int width, int height, int left, int top);

// Every pixel of the canvas `colour`: as fast as memory is set when its four bytes are alike (black, kClear).
void FillCanvas(Canvas& target, Rgb colour);
// The pixels of `box` (clipped to the canvas) `colour`.
void FillBox(Canvas& target, PixelBox box, Rgb colour);

// Every pixel of the picture, black too: how an opaque element is drawn.
void BlitOpaque(Canvas& target, const Bitmap& picture, int left, int top);

// Only the picture's non-black pixels; pure black lets what is below show.
void BlitKeyed(Canvas& target, const Bitmap& picture, int left, int top);

// A canvas onto another, every pixel.
void CopyCanvas(Canvas& target, const Canvas& source, int left, int top);
// The same for the part `part` of the source (its own coordinates) alone.
void CopyCanvas(Canvas& target, const Canvas& source, int left, int top, PixelBox part);

// A canvas onto another, every pixel but the clear ones: how a gauge drawn at
// its own size goes onto the panel, exactly.
void CopyUnclear(Canvas& target, const Canvas& source, int left, int top);
// The same for the part `part` of the source (its own coordinates) alone.
void CopyUnclear(Canvas& target, const Canvas& source, int left, int top, PixelBox part);
// `count` pixels of a row: each of `picture` that is not clear, else the one of `below`, into `out`;
// `below` and `out` may be the same.
void UnclearOver(const Rgb* picture, const Rgb* below, Rgb* out, int count);

}  // namespace host
