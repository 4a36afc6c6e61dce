#pragma once

#include <vector>

#include "core/scene_renderer.h"
#include "core/shading.h"

namespace art {

// The parts of a round instrument that the radio altimeter's face on the
// default panel and the example altimeter share; lengths in pixels, from a
// pivot at (cx, cy), directions in radians clockwise from straight up.

// The finishes of a dial: its matt black face, its bezel, its knob.
inline constexpr Colour dial_black{17, 17, 19};
inline const Material bezel_metal{{34, 34, 37}, 0.3, 0.8, 0.55, 22.0};
inline const Material knob_plastic{{36, 36, 39}, 0.35, 0.7, 0.4, 18.0};

// Radians clockwise from straight up, as (x, y) is seen from (cx, cy).
double direction_from(double cx, double cy, double x, double y);
// Unit vector of a direction.
Vec3 ray(double direction);

// A matt dial face out to `face_radius`, a touch lighter toward the upper
// left of a `size`-pixel gauge, in a rounded bezel out to `bezel_radius`.
Scene dial_face(double cx, double cy, double face_radius, double bezel_radius, double size, Colour face, const Material& bezel);

// A mark along its direction from `from` to `to` out from the pivot.
struct DialMark {
    double direction;
    double from;
    double to;
    double half_width;
};
Scene dial_marks(double cx, double cy, std::vector<DialMark> marks, Colour ink);

// A knob with a knurled rim, lit from the upper left.
Scene knurled_knob(double cx, double cy, double radius, const Material& plastic);

}  // namespace art
