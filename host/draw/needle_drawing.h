// Needles: a value turned into a direction through the scale table, and the
// needle picture turned about its pivot to point that way.
#pragma once

#include <span>

#include "bitmap.h"
#include "canvas.h"
#include "pixel_box.h"
#include "records.h"

namespace host {

// Directions are radians in gauge coordinates, atan2(dy, dx) with y growing
// downwards: 0 points right, a growing angle turns clockwise on screen.
double PointDirection(gauge::PixelPoint from, gauge::PixelPoint to);

// Each point's direction seen from the pivot; between two neighbouring points
// the direction moves linearly with the value, the shorter way round; below
// the first point (or for NaN) the first point's, above the last the last's.
// `scale` must not be empty.
double ScaleDirection(std::span<const gauge::NonlinearityPoint> scale, gauge::PixelPoint pivot, double value);

struct NeedlePose {
    gauge::PixelPoint pivot;          // gauge pixel the needle turns about
    gauge::PixelPoint picture_pivot;  // the picture's pixel that lies on it
    gauge::PixelPoint tip;            // the picture's far end
    double direction = 0.0;           // where pivot to tip points, as above
};

// Every target pixel is mapped back into the picture (nearest pixel, so no
// holes); whatever falls outside the picture is not drawn, and neither is
// pure black while `black_transparent`. Returns the part it may have written,
// as NeedleReach tells it.
PixelBox DrawNeedle(Canvas& target, const Bitmap& picture, const NeedlePose& pose, bool black_transparent = true);

// The part of a target of `target` size that DrawNeedle may write: no pixel
// outside it changes. Empty when nothing of the picture can show.
PixelBox NeedleReach(gauge::PixelSize target, const Bitmap& picture, const NeedlePose& pose, bool black_transparent = true);

}  // namespace host
