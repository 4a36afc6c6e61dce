// Resizes a gauge's picture to the size a panel shows it at.
#pragma once

#include "canvas.h"

namespace host {

// Area averaging: every target pixel is the mean of the source pixels it
// covers, each weighted by the part of it that falls inside. Shrinking keeps
// thin lines as softer lines instead of dropping them; enlarging by a whole
// factor repeats each pixel exactly, as nearest-neighbour would.
Canvas ScalePicture(const Canvas& source, int width, int height);

}  // namespace host
