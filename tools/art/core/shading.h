#pragma once

#include "geometry.h"
#include "rgb.h"

namespace art {

// Screen axes: x right, y down, z toward the viewer. All art is lit from
// the upper left, as panel art of that era conventionally is.
inline const Vec3 panel_light = normalised({-0.55, -0.75, 0.9});

struct Material {
    Colour base;
    double ambient = 0.25;
    double diffuse = 0.8;
    double gloss = 0.5;
    double shininess = 24.0;
};

// Normal of a low dome `radius` across, at (dx, dy) from its centre.
Vec3 dome_normal(double dx, double dy, double radius);

// Blinn-Phong against panel_light with the viewer straight ahead.
Colour shade(const Material& material, Vec3 normal);

}  // namespace art
