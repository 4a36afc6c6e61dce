#include "pictures/lights_art.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "core/palette.h"
#include "core/scene_renderer.h"
#include "core/shading.h"
#include "pictures/click_sound.h"
#include "pictures/light_switch_strip.h"
#include "pictures/panel_parts.h"

namespace art {
namespace {

constexpr int palette_size = 119;
using namespace light_switch_strip;

Palette lights_palette() {
    PaletteBuilder p;
    p.add(black);
    p.add_path({{8, 8, 9}, {118, 119, 124}, {255, 255, 255}}, palette_size - 1);
    return p.build(palette_size);
}

const Material chrome{{150, 152, 160}, 0.18, 0.85, 0.95, 36.0};
const Material nut_steel{{132, 133, 138}, 0.3, 0.7, 0.35, 12.0};
const Material washer_steel{{62, 62, 66}, 0.35, 0.7, 0.3, 10.0};
const Material strip_screw_steel{{138, 138, 140}, 0.3, 0.75, 0.5, 20.0};

Vec3 cylinder_normal(double across) { return {across, 0, std::sqrt(std::max(0.0, 1 - across * across))}; }

// Toggle lever seen from the front, from the nut outward: s is the distance
// along the lever from the axis, positive toward its tip.
std::optional<Colour> lever_at(double x, double s) {
    const double dx = x - axis_x;
    // Ball end, nearer the eye than the root, so drawn larger.
    constexpr double ball_s = 16.5;
    constexpr double ball_r = 4.6;
    const double ball_d = std::hypot(dx, s - ball_s);
    if (ball_d <= ball_r) {
        const double nx = dx / ball_r;
        const double ns = (s - ball_s) / ball_r;
        return shade(chrome, {nx, ns, std::sqrt(std::max(0.0, 1 - nx * nx - ns * ns))});
    }
    if (s >= 0 && s <= ball_s) {
        const double half_width = 2.3 + 1.1 * s / ball_s;
        if (std::abs(dx) <= half_width) {
            return shade(chrome, cylinder_normal(dx / half_width)) * 0.95;
        }
    }
    return std::nullopt;
}

// Threaded bushing, hex nut and washer the lever comes out of.
std::optional<Colour> base_at(double x, double y) {
    const double dx = x - axis_x;
    const double dy = y - axis_y;
    const double r = std::hypot(dx, dy);
    if (r <= 4.2) {
        const double t = r / 4.2;
        const double rim = t > 0.7 ? (t - 0.7) / 0.3 : 0.0;
        return shade(chrome, {dx / 4.2 * rim, dy / 4.2 * rim, 1.0}) * (t < 0.55 ? 0.55 : 1.0);
    }
    // Hex nut, flats top and bottom; its corners are chamfered down
    // outside the inscribed circle, as on a real nut.
    constexpr double apothem = 7.6;
    const double angle = std::atan2(dy, dx);
    const double facet = std::round((angle - pi / 6) / (pi / 3)) * (pi / 3) + pi / 6;
    const double along = dx * std::cos(facet) + dy * std::sin(facet);
    if (along <= apothem) {
        if (r > apothem - 0.6) {
            return shade(nut_steel, {dx / r * 0.8, dy / r * 0.8, 0.6});
        }
        // Flat face, a touch brighter toward the lit corner.
        return shade(nut_steel, {0, 0, 1}) * (1.0 - 0.012 * (dx + dy));
    }
    if (r <= 10.5) {
        const double t = (r - 9.0) / 1.5;
        const Vec3 n = t > 0 ? Vec3{dx / r * t, dy / r * t, 1.0} : Vec3{0, 0, 1};
        return shade(washer_steel, n);
    }
    return std::nullopt;
}

// Lever pointing down (tip_down) or up; light stays at the upper left.
Scene switch_scene(bool tip_down) {
    return [tip_down](double x, double y) -> std::optional<Colour> {
        const double s = tip_down ? y - axis_y : axis_y - y;
        if (auto c = lever_at(x, s)) {
            return c;
        }
        return base_at(x, y);
    };
}

IndexedBitmap switch_picture(bool tip_down) {
    IndexedBitmap b(switch_size, switch_size, lights_palette());
    RenderOptions options;
    options.samples_per_axis = 6;
    render_scene(b, {0, 0, switch_size, switch_size}, switch_scene(tip_down), options);
    return b;
}

IndexedBitmap background() {
    IndexedBitmap b(width, height, lights_palette());
    // Between and beside the four levers (switch axes at gauge x 26, 66, 138, 176).
    const struct {
        double x;
        double slot_degrees;
    } screws[] = {{8.0, 35}, {46.5, 100}, {92.0, 160}, {113.0, 15}, {157.5, 70}, {191.0, 125}};
    RenderOptions options;
    options.samples_per_axis = 6;
    for (const auto& s : screws) {
        render_scene(b, {0, 0, b.width(), b.height()}, screw_head(s.x, axis_y, 4.3, s.slot_degrees * pi / 180, strip_screw_steel), options);
    }
    return b;
}

}  // namespace

std::vector<ArtFile> lights_art() {
    std::vector<ArtFile> files{bitmap_file("lights/art/0x1000-background.bmp", background())};
    const IndexedBitmap down = switch_picture(true);
    const IndexedBitmap up = switch_picture(false);
    for (int id = 0x2000; id <= 0x5000; id += 0x1000) {
        const std::string hex = "0x" + std::to_string(id / 0x1000);
        files.push_back(bitmap_file("lights/art/" + hex + "000-lever-down.bmp", down));
        files.push_back(bitmap_file("lights/art/" + hex + "003-lever-up.bmp", up));
    }
    files.push_back({"lights/art/stop.wav", click_sound_wav()});
    return files;
}

}  // namespace art
