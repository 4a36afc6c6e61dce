#pragma once

#include "core/rgb_image.h"
#include "pictures/default_panel_layout.h"

namespace art {

// A frame around the frequency setter, whose grey face is opaque: a black
// bezel standing out of the panel with the face set into it.
void paint_setter_frame(RgbImage& image, const default_panel::Place& place);

}  // namespace art
