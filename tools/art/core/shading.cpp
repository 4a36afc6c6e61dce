/*
 * Computes the lit colour of a surface from its normal, with dome_normal supplying normals for
 * round raised parts. shade normalises what it is given, so callers may pass vectors of any
 * length.
 */
#include "shading.h"

#include <algorithm>
#include <cmath>

namespace art {

Vec3 dome_normal(double dx, double dy, double radius) {
    const double nx = dx / radius;
    const double ny = dy / radius;
    // 0.64 is 0.8 squared, so the vector has unit length across the dome: at the right rim it is
    // (0.8, 0, 0.6). The 0.05 floor keeps the root real well beyond the rim.
    return {nx * 0.8, ny * 0.8, std::sqrt(std::max(0.05, 1 - 0.64 * (nx * nx + ny * ny)))};
}

Colour shade(const Material& material, Vec3 normal) {
    const Vec3 n = normalised(normal);
    const double lambert = std::max(0.0, dot(n, panel_light));
    const Vec3 half = normalised(panel_light + Vec3{0, 0, 1});
    const double highlight = std::pow(std::max(0.0, dot(n, half)), material.shininess);
    const Colour lit = material.base * (material.ambient + material.diffuse * lambert);
    return lit + Colour{255, 255, 255} * (material.gloss * highlight);
}

}  // namespace art
