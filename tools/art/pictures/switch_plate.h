#pragma once

#include "core/rgb_image.h"
#include "pictures/default_panel_layout.h"

namespace art {

// What the panel carries under the light switches, whose black strip lets it
// through around their screw heads: the plate those screws hold, and a
// label under each switch with the name the simulator model gives its light.
void paint_switch_plate(RgbImage& image, const default_panel::Place& place);

}  // namespace art
