#include "pictures/gear_art.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/palette.h"
#include "core/scene_renderer.h"
#include "core/shading.h"
#include "pictures/gear_lever.h"

namespace art {
namespace {

using namespace gear_lever;

Palette gear_palette() {
    PaletteBuilder p;
    p.add(black);
    p.add_path({{34, 3, 3}, {120, 10, 9}, {200, 22, 18}, {238, 72, 60}, {255, 206, 196}}, 127);
    p.add_path({{14, 14, 16}, {120, 121, 126}, {250, 250, 252}}, 128);
    return p.build(256);
}

const Material knob_plastic{{200, 22, 18}, 0.28, 0.8, 0.55, 28.0};
const Material collar_metal{{62, 62, 68}, 0.35, 0.75, 0.35, 18.0};
const Material stem_steel{{160, 161, 168}, 0.3, 0.7, 0.7, 40.0};

struct Surface {
    const Material* material;
    Vec3 normal;
    double darken = 1.0;  // grooves and holes sit in shadow
};

// Lever geometry measured along the lever (s, as in gear_lever.h); x is the
// picture's column.
constexpr double knob_centre_s = 19.0;
constexpr double knob_radius = 18.5;
constexpr double tyre_inner = 12.5;
constexpr double rim_inner = 10.5;
constexpr double hub_radius = 4.5;
constexpr double stem_start_s = 30.0;
constexpr double stem_end_s = 72.0;

std::optional<Surface> knob_at(double x, double s) {
    const double dx = x - axis_x;
    const double ds = s - knob_centre_s;
    const double r = std::sqrt(dx * dx + ds * ds);
    if (r > knob_radius) {
        return std::nullopt;
    }
    const double ux = r > 0 ? dx / r : 0.0;
    const double us = r > 0 ? ds / r : 0.0;
    if (r >= tyre_inner) {
        // The tyre: a rounded tube, with tread grooves across its crown.
        const double centre = (tyre_inner + knob_radius) / 2;
        const double half = (knob_radius - tyre_inner) / 2;
        const double t = std::clamp((r - centre) / half, -1.0, 1.0);
        const double angle = std::atan2(ds, dx);
        const double tread = std::fmod(angle / (2 * pi) * 20.0 + 20.0, 1.0);
        const bool groove = r > centre - 0.5 && tread < 0.28;
        return Surface{&knob_plastic, {ux * t * 0.95, us * t * 0.95, std::sqrt(1 - 0.9 * t * t)}, groove ? 0.55 : 1.0};
    }
    if (r >= rim_inner) {
        // Wheel rim: a lip sloping down into the dish.
        const double t = (r - rim_inner) / (tyre_inner - rim_inner);
        return Surface{&knob_plastic, {-ux * 0.6 * (1 - t), -us * 0.6 * (1 - t), 1.0}, 0.8 + 0.2 * t};
    }
    if (r <= hub_radius) {
        // Domed hub cap.
        const double t = r / hub_radius;
        return Surface{&knob_plastic, {ux * t * 0.8, us * t * 0.8, 1.0}};
    }
    // Dish with five lightening holes round the hub.
    const double angle = std::atan2(ds, dx) + pi / 2;
    const double sector = std::fmod(angle / (2 * pi) * 5.0 + 5.0, 1.0);
    const double hole_dist = std::hypot((sector - 0.5) * 2 * pi * 7.3 / 5.0, r - 7.3);
    if (hole_dist < 1.7) {
        return Surface{&knob_plastic, {0, 0, 1}, 0.3};
    }
    return Surface{&knob_plastic, {0, 0, 1}, 0.88};
}

std::optional<Surface> collar_at(double x, double s) {
    const double nx = (x - axis_x) / collar_rx;
    if (std::abs(nx) > 1) {
        return std::nullopt;
    }
    const double rim = collar_ry * std::sqrt(1 - nx * nx);
    const double top_centre = collar_top_s + collar_ry;
    if (s >= top_centre - rim && s <= top_centre + rim) {
        // Upper face, tilted toward the knob and the light.
        const double ny = (s - top_centre) / collar_ry;
        return Surface{&collar_metal, {nx * 0.25, -0.55 + ny * 0.2, 0.85}};
    }
    if (s > top_centre && s <= top_centre + collar_height + rim) {
        // Edge of the disc, round like a coin seen from the side.
        return Surface{&collar_metal, {nx, 0.15, std::sqrt(1 - nx * nx)}, 0.85};
    }
    return std::nullopt;
}

std::optional<Surface> stem_at(double x, double s) {
    if (s < stem_start_s || s > stem_end_s) {
        return std::nullopt;
    }
    const double nx = (x - axis_x) / stem_half_width;
    if (std::abs(nx) > 1) {
        return std::nullopt;
    }
    return Surface{&stem_steel, {nx, 0, std::sqrt(1 - nx * nx)}};
}

// The lever pictured with its knob at the top (knob_up) or the bottom.
// Geometry is mirrored, light is not: it always comes from the upper left.
Scene lever_scene(bool knob_up) {
    return [knob_up](double x, double y) -> std::optional<Colour> {
        const double s = row_of(y, knob_up);
        std::optional<Surface> surface = knob_at(x, s);
        if (!surface) {
            surface = collar_at(x, s);
        }
        if (!surface) {
            surface = stem_at(x, s);
        }
        if (!surface) {
            return std::nullopt;
        }
        Vec3 n = surface->normal;
        if (!knob_up) {
            n.y = -n.y;
        }
        return shade(*surface->material, n) * surface->darken;
    };
}

IndexedBitmap lever(bool knob_up) {
    IndexedBitmap bitmap(width, height, gear_palette());
    RenderOptions options;
    options.samples_per_axis = 6;
    render_scene(bitmap, knob_up ? up_box : down_box, lever_scene(knob_up), options);
    return bitmap;
}

}  // namespace

std::vector<ArtFile> gear_art() {
    return {
        bitmap_file("gear/art/0x1000-background.bmp", IndexedBitmap(width, height, gear_palette())),
        bitmap_file("gear/art/0x2000-handle-up.bmp", lever(true)),
        bitmap_file("gear/art/0x2003-handle-down.bmp", lever(false)),
    };
}

}  // namespace art
