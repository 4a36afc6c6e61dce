#include "pictures/altimeter_face.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "core/pixel_font.h"
#include "pictures/dial_parts.h"
#include "pictures/panel_parts.h"
#include "pictures/ralt_dial.h"

namespace art {
namespace {

using namespace ralt_dial;

// Radii from the pivot. The marks run from just inside the needle's tip out
// toward the bezel: the tip meets the mark it points at, and no mark reaches
// in under the needle. The figures stay inside the marks.
constexpr double major_mark_from = needle_reach - 1.0;
constexpr double minor_mark_from = needle_reach + 2.0;
constexpr double mark_to = 53.5;
constexpr double figure_reach = needle_reach - 4.5;
constexpr double face_radius = 54.5;
constexpr double bezel_radius = 58.5;
// The needle picture is black for its first 15 px so that it comes out from
// under a hub cap this wide.
constexpr double hub_radius = 14.0;
constexpr double hub_boss_radius = 3.5;
// Two neighbouring marks closer than this get no mark between them.
constexpr double min_minor_gap = 12.0 * pi / 180;

// The last two marks stand 8 degrees apart, so their figures move apart
// along the scale (px, clockwise): 1500 into the empty gap before the zero.
struct FigureShift {
    int value;
    double along_scale;
};
constexpr FigureShift figure_shifts[] = {{1000, -1.0}, {1500, 7.0}};

constexpr Colour ink = Colour::from(lettering);

// Lit well enough all round that its edge stands off the face on every side.
const Material hub_cap{{46, 46, 50}, 0.55, 0.6, 0.7, 30.0};
const Material lens_rim{{70, 70, 74}, 0.3, 0.75, 0.8, 30.0};

// A scene drawn in the gauge's own pixels, placed where the panel shows the gauge.
Scene in_gauge(const default_panel::Place& place, Scene gauge_scene) {
    return [place, gauge_scene](double x, double y) { return gauge_scene(place.gauge_x(x), place.gauge_y(y)); };
}

std::vector<DialMark> scale_marks() {
    std::vector<DialMark> marks;
    for (std::size_t i = 0; i < std::size(scale); ++i) {
        const double here = direction_of(scale[i]);
        marks.push_back({here, major_mark_from, mark_to, 0.8});
        if (i + 1 < std::size(scale)) {
            // Halfway in value is halfway in direction: the host moves the needle evenly between points.
            double next = direction_of(scale[i + 1]);
            if (next < here) {
                next += 2 * pi;
            }
            if (next - here >= min_minor_gap) {
                marks.push_back({(here + next) / 2, minor_mark_from, mark_to, 0.55});
            }
        }
    }
    return marks;
}

// Each figure upright on its mark's ray, as far out as it goes without
// reaching the marks.
void draw_figures(RgbImage& image, const default_panel::Place& place) {
    const PixelFont& font = dial_font();
    for (const ScalePoint& p : scale) {
        const std::string text = std::to_string(p.value);
        const double w = font.text_width(text);
        const double h = font.height();
        const Vec3 u = ray(direction_of(p));
        const double reach = figure_reach - (w / 2 * std::abs(u.x) + h / 2 * std::abs(u.y));
        double along_scale = 0;
        for (const FigureShift& shift : figure_shifts) {
            along_scale = shift.value == p.value ? shift.along_scale : along_scale;
        }
        const double cx = pivot_x + reach * u.x - along_scale * u.y;
        const double cy = pivot_y + reach * u.y + along_scale * u.x;
        const int left = int(std::lround(place.panel_x(cx - w / 2)));
        const int top = int(std::lround(place.panel_y(cy - h / 2)));
        draw_text(image, font, left, top, text, to_rgb(ink));
    }
}

// A low domed cap with a small boss on the pivot.
std::optional<Colour> hub(double x, double y) {
    const auto [dx, dy, r] = offset_from(pivot_x, pivot_y, x, y);
    if (r > hub_radius) {
        return std::nullopt;
    }
    if (r <= hub_boss_radius) {
        return shade(hub_cap, dome_normal(dx, dy, hub_boss_radius));
    }
    // Flat on top, rounding off over its outer 3 px.
    const double edge = std::clamp((r - (hub_radius - 3.0)) / 3.0, 0.0, 1.0);
    const double lean = 0.35 * (r / hub_radius) + 0.6 * edge;
    return shade(hub_cap, {dx / r * lean, dy / r * lean, 1.0});
}

// The knob's left half is the turn-down area and its right half the turn-up area.
constexpr double knob_x = turn_up.left;
constexpr double knob_y = (turn_up.top + turn_up.bottom) / 2.0;
constexpr double knob_radius = (turn_up.bottom - turn_up.top) / 2.0;

// A minus over the turn-down half and a plus over the turn-up half, on the
// row through the knob's middle.
void draw_knob_marks(RgbImage& image, const default_panel::Place& place) {
    const Rgb colour = to_rgb(ink);
    const auto dot = [&](double gx, double gy) {
        image.set(int(std::floor(place.panel_x(gx))), int(std::floor(place.panel_y(gy))), colour);
    };
    const double row = knob_y - 0.5;
    const double minus_x = (turn_down.left + knob_x) / 2 - 0.5;
    const double plus_x = knob_x + knob_radius / 2 + 0.5;
    for (int i = -2; i <= 2; ++i) {
        dot(minus_x + i, row);
        dot(plus_x + i, row);
        dot(plus_x, row + i);
    }
}

// Dark red glass under the lamp, with the glint of the cockpit light on it.
// The glass reaches half a pixel past the lamp's disc, so that the pixels
// along the lit lamp's edge lie on glass too.
constexpr double glass_radius = lamp_radius + 0.5;
constexpr double lens_rim_width = 2.0;

std::optional<Colour> lens(double x, double y) {
    const auto [dx, dy, r] = offset_from(lamp_centre_x, lamp_centre_y, x, y);
    constexpr double rim = glass_radius + lens_rim_width;
    if (r > rim) {
        return std::nullopt;
    }
    if (r > glass_radius) {
        const double across = (r - glass_radius) / lens_rim_width * 2 - 1;
        return shade(lens_rim, {dx / r * across, dy / r * across, std::sqrt(std::max(0.0, 1 - across * across))});
    }
    // Darker toward the top, where the glass mirrors the dark panel above.
    const Colour glass = Colour{72, 13, 12} * (0.75 + 0.25 * dy / glass_radius);
    const double glint = std::max(0.0, 1.0 - std::hypot(dx + 2.6, dy + 2.6) / 1.6);
    return mix(glass, Colour{150, 80, 74}, glint);
}

}  // namespace

void paint_altimeter_face(RgbImage& image, const default_panel::Place& place) {
    const Box flange = Box::around(place.shown());
    const PixelRect area = Box::around(place.shown(), 4).pixels();
    cast_shadow(image, flange, 9, 2.0);
    render_scene(image, area, raised_plate(flange, 9, 2.5, plate_paint), 4);
    for (const auto& [x, y, turn] : {std::tuple{8.5, 8.5, 0.6}, std::tuple{119.5, 8.5, 2.2}}) {
        render_scene(image, area, in_gauge(place, screw_head(x, y, 3.6, turn, screw_steel)), 6);
    }
    render_scene(image, area, in_gauge(place, dial_face(pivot_x, pivot_y, face_radius, bezel_radius, place.picture_width, dial_black, bezel_metal)), 6);
    render_scene(image, area, in_gauge(place, dial_marks(pivot_x, pivot_y, scale_marks(), ink)), 6);
    draw_figures(image, place);
    render_scene(image, area, in_gauge(place, hub), 6);
    render_scene(image, area, in_gauge(place, knurled_knob(knob_x, knob_y, knob_radius, knob_plastic)), 6);
    draw_knob_marks(image, place);
    render_scene(image, area, in_gauge(place, lens), 6);
}

}  // namespace art
