#pragma once

#include "core/geometry.h"
#include "pictures/dial_parts.h"

namespace art::ralt_dial {

// The radio altimeter's geometry in its own gauge pixels, as its module
// records give it; the panel picture's test holds these to the records.

// The host turns both needles about the centre of the pivot pixel (67, 70).
inline constexpr double pivot_x = 67.5;
inline constexpr double pivot_y = 70.5;

// The height needle's tip lies this far out: its last column, less the
// column of the picture that sits on the pivot.
inline constexpr double needle_reach = 49 - 1;

struct ScalePoint {
    int x;
    int y;
    int value;
};

// The scale table, clockwise from just left of the top.
inline constexpr ScalePoint scale[] = {
    {62, 19, 0},    {85, 23, 20},   {100, 33, 40}, {110, 48, 60}, {116, 64, 80},  {115, 83, 100},
    {60, 120, 200}, {31, 107, 300}, {19, 89, 400}, {16, 63, 600}, {24, 41, 1000}, {29, 36, 1500},
};

// A scale point's direction: from pivot pixel to point pixel, centre to centre.
inline double direction_of(const ScalePoint& p) { return direction_from(pivot_x, pivot_y, p.x + 0.5, p.y + 0.5); }

// The danger-height knob's two click areas.
inline constexpr PixelRect turn_down = PixelRect::at(9, 103, 8, 16);
inline constexpr PixelRect turn_up = PixelRect::at(17, 103, 16, 16);

// The lamp picture lies at (108, 104); its disc fills columns and rows 2 to 14.
inline constexpr double lamp_centre_x = 108 + 8.5;
inline constexpr double lamp_centre_y = 104 + 8.5;
inline constexpr double lamp_radius = 6.5;

}  // namespace art::ralt_dial
