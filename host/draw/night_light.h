// The panel at night: what is not lit from within is seen by the little light
// there is, the lit elements at their own brightness. One rule dims them all.
#pragma once

#include "bitmap.h"
#include "canvas.h"

namespace host {

// A colour as an unlit surface shows it at night: each channel at about 30 %,
// rounded up, so that no colour but pure black turns black (and transparent).
// Clear stays clear.
Rgb NightColour(Rgb colour);

// The picture as it shows at night, with its runs: the same pixels are black.
Bitmap NightPicture(const Bitmap& picture);

void DimToNight(Canvas& canvas);

}  // namespace host
