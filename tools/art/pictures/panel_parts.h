#pragma once

#include "core/rgb_image.h"
#include "core/scene_renderer.h"
#include "core/shading.h"

namespace art {

// Shapes and finishes that the parts of a panel picture share; lengths are
// panel pixels.

// The finishes every part shares: the black paint of instrument flanges and
// plates, their white lettering, and the steel of their screws.
inline const Material plate_paint{{40, 41, 44}, 0.35, 0.7, 0.3, 40.0};
inline const Material screw_steel{{120, 121, 126}, 0.3, 0.75, 0.5, 20.0};
inline constexpr Rgb lettering{236, 234, 224};

// Signed distance from a rounded box: negative inside, 0 on its edge.
double rounded_box_distance(const Box& box, double radius, double x, double y);

// Darkens the panel where a part standing `depth` proud of it shades it:
// the part's outline moved down and to the right, with soft edges.
void cast_shadow(RgbImage& image, const Box& box, double radius, double depth, double strength = 0.55);

// A plate with a flat face in `finish` whose edges, `bevel` wide, round off
// toward the panel and catch the light on the upper left.
Scene raised_plate(const Box& box, double radius, double bevel, const Material& finish);

// A box sunk into the panel: the reverse of a raised plate, its walls `wall`
// wide in shadow at the top and left and lit at the bottom and right.
Scene sunk_box(const Box& box, double radius, double wall, const Material& finish);

// A domed slotted screw head, the slot turned `slot_angle` radians.
Scene screw_head(double cx, double cy, double radius, double slot_angle, const Material& steel);

}  // namespace art
