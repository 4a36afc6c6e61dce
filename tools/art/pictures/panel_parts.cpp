#include "pictures/panel_parts.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace art {
namespace {

// Outward unit direction of the distance field at (x, y).
Vec3 outward(const Box& box, double radius, double x, double y) {
    constexpr double h = 0.25;
    const double gx = rounded_box_distance(box, radius, x + h, y) - rounded_box_distance(box, radius, x - h, y);
    const double gy = rounded_box_distance(box, radius, x, y + h) - rounded_box_distance(box, radius, x, y - h);
    const double length = std::hypot(gx, gy);
    return length > 0 ? Vec3{gx / length, gy / length, 0} : Vec3{};
}

// Surface normal of an edge that rounds off over `width`, `inside` pixels in from the outline;
// `tilt` is +1 for an edge falling away outward (a plate), -1 for one rising (a recess wall).
Vec3 edge_normal(Vec3 out, double inside, double width, double tilt) {
    if (inside >= width) {
        return {0, 0, 1};
    }
    const double slope = std::clamp(1.0 - inside / width, 0.0, 1.0);
    const double lean = tilt * std::sin(slope * pi / 2);
    return {out.x * lean, out.y * lean, std::cos(slope * pi / 2)};
}

// A rounded box whose edge, `width` wide, falls away outward (tilt +1) or
// rises toward the outline (tilt -1), as edge_normal has it.
Scene rounded_edge(const Box& box, double radius, double width, double tilt, const Material& finish) {
    return [=](double x, double y) -> std::optional<Colour> {
        const double d = rounded_box_distance(box, radius, x, y);
        if (d > 0) {
            return std::nullopt;
        }
        return shade(finish, edge_normal(outward(box, radius, x, y), -d, width, tilt));
    };
}

double smoothstep(double edge0, double edge1, double x) {
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

}  // namespace

double rounded_box_distance(const Box& box, double radius, double x, double y) {
    const double cx = (box.left + box.right) / 2;
    const double cy = (box.top + box.bottom) / 2;
    const double qx = std::abs(x - cx) - (box.width() / 2 - radius);
    const double qy = std::abs(y - cy) - (box.height() / 2 - radius);
    return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - radius;
}

void cast_shadow(RgbImage& image, const Box& box, double radius, double depth, double strength) {
    const double softness = 0.8 + depth;
    const Box moved{box.left + depth, box.top + depth, box.right + depth, box.bottom + depth};
    const PixelRect reach = moved.grown(softness).pixels();
    for (int y = std::max(reach.top, 0); y < std::min(reach.bottom, image.height()); ++y) {
        for (int x = std::max(reach.left, 0); x < std::min(reach.right, image.width()); ++x) {
            const double d = rounded_box_distance(moved, radius, x + 0.5, y + 0.5);
            const double shade = strength * (1.0 - smoothstep(-softness, softness, d));
            if (shade > 0) {
                image.blend(x, y, Colour{}, shade);
            }
        }
    }
}

Scene raised_plate(const Box& box, double radius, double bevel, const Material& finish) {
    return rounded_edge(box, radius, bevel, 1.0, finish);
}

Scene sunk_box(const Box& box, double radius, double wall, const Material& finish) {
    return rounded_edge(box, radius, wall, -1.0, finish);
}

Scene screw_head(double cx, double cy, double radius, double slot_angle, const Material& steel) {
    return [=](double x, double y) -> std::optional<Colour> {
        const double dx = x - cx;
        const double dy = y - cy;
        if (dx * dx + dy * dy > radius * radius) {
            return std::nullopt;
        }
        const double ux = std::cos(slot_angle);
        const double uy = std::sin(slot_angle);
        const double across = -dx * uy + dy * ux;
        if (std::abs(across) < 0.75) {
            // Slot: dark, its far wall catching a little light.
            return shade(steel, {0, 0, 1}) * (across > 0 ? 0.28 : 0.16);
        }
        return shade(steel, dome_normal(dx, dy, radius));
    };
}

}  // namespace art
