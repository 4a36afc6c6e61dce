// Moving images: a window the mask's size onto a tall strip, slid by a value.
#pragma once

#include "bitmap.h"
#include "canvas.h"
#include "records.h"

namespace host {

// The strip row that shows at the window's top: 0 at `min_value`, the strip's
// last window (strip height less window height) at `max_value`, linear
// between and rounded to the nearest row. Values beyond either end, NaN and a
// range of zero width show the end they are at (NaN and zero width: the top).
int StripOffset(int strip_height, int window_height, double value, double min_value, double max_value);

// The window at `window` (gauge coordinates) shows strip rows from `offset`
// on where the mask is black; the strip's own black shows what lies below
// while `black_transparent`. Nothing is read outside the strip or the mask.
void DrawMovingImage(Canvas& target, const Bitmap& strip, const Bitmap& mask, gauge::PixelPoint window, int offset, bool black_transparent = true);

}  // namespace host
