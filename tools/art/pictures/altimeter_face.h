#pragma once

#include "core/rgb_image.h"
#include "pictures/default_panel_layout.h"

namespace art {

// What the panel carries under the radio altimeter, whose own background is
// all transparent black: its flange, bezel and dial face with the scale's
// marks and figures, the hub, the danger-height knob and the lamp's lens.
void paint_altimeter_face(RgbImage& image, const default_panel::Place& place);

}  // namespace art
