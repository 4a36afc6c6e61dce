// Copies of a whole picture onto a canvas, clipped to the canvas first and done row by row.
#pragma once

#include "bitmap.h"
#include "canvas.h"

namespace host {

// Every pixel of the picture, black too: how the background is drawn.
void BlitOpaque(Canvas& target, const Bitmap& picture, int left, int top);

// Only the picture's non-black pixels; pure black lets what is below show.
void BlitKeyed(Canvas& target, const Bitmap& picture, int left, int top);

// A part of a canvas onto another, every pixel: how gauges go onto the panel.
void CopyCanvas(Canvas& target, const Canvas& source, int left, int top);

}  // namespace host
