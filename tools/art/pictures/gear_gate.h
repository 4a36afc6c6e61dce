#pragma once

#include "core/rgb_image.h"
#include "pictures/default_panel_layout.h"

namespace art {

// What the panel carries under the gear handle, whose own background is all
// transparent black: a plate with the slot the lever moves in, and UP and
// DOWN beside the slot's two ends.
void paint_gear_gate(RgbImage& image, const default_panel::Place& place);

}  // namespace art
