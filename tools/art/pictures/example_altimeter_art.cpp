#include "pictures/example_altimeter_art.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "altimeter_dial.h"
#include "core/draw.h"
#include "core/palette.h"
#include "core/pixel_font.h"
#include "core/scene_renderer.h"
#include "pictures/dial_parts.h"
#include "pictures/panel_parts.h"

namespace art {
namespace {

using namespace altimeter_dial;

constexpr int grey_shades = 96;
constexpr int orange_shades = 8;
constexpr int palette_size = 1 + grey_shades + orange_shades;

constexpr Rgb bug_orange{250, 150, 40};
constexpr Colour hand_white{242, 242, 236};
constexpr Colour window_black{22, 22, 24};
constexpr Colour ink = Colour::from(lettering);

const Material hand_paint{hand_white, 0.75, 0.3, 0.3, 20.0};

// Radii from the pivot's centre. The long hand's tip reaches into the marks.
constexpr double pivot_cx = kPivotX + 0.5;
constexpr double pivot_cy = kPivotY + 0.5;
constexpr double face_radius = 53.0;
constexpr double bezel_radius = 57.5;
constexpr double major_from = 43.0;
constexpr double minor_from = 47.5;
constexpr double marks_to = 52.0;
constexpr double figure_reach = 34.0;

Palette altimeter_palette() {
    PaletteBuilder p;
    p.add(black);
    p.add_path({{10, 10, 11}, {60, 61, 65}, {255, 255, 250}}, grey_shades);
    p.add_ramp({96, 50, 12}, bug_orange, orange_shades);
    return p.build(palette_size);
}

// Palette order: black, the greys, the oranges.
IndexSet greys() { return index_range(1, grey_shades); }
IndexSet oranges() { return index_range(1 + grey_shades, orange_shades); }

RenderOptions smooth(const IndexSet& allowed) {
    RenderOptions options;
    options.samples_per_axis = 6;
    options.allowed = allowed;
    return options;
}

double direction_of(const Point& p) { return direction_from(pivot_cx, pivot_cy, p.x + 0.5, p.y + 0.5); }

// A long mark at each tenth of a turn, where the host points a hand for it,
// and four short ones between: the host turns a hand evenly between two
// points of its scale, so a fifth of the way in value is a fifth in direction.
std::vector<DialMark> tenths_marks() {
    std::vector<DialMark> marks;
    for (int i = 0; i < 10; ++i) {
        const double here = direction_of(kTenths[i]);
        double next = direction_of(kTenths[i + 1]);
        if (next <= here) next += 2 * pi;
        marks.push_back({here, major_from, marks_to, 0.9});
        for (int fifth = 1; fifth < 5; ++fifth) marks.push_back({here + (next - here) * fifth / 5, minor_from, marks_to, 0.55});
    }
    return marks;
}

std::uint8_t nearest(const IndexedBitmap& b, Colour c) { return nearest_index(b.palette(), greys(), c); }

// Each hundred's figure upright on its mark's ray.
void draw_figures(IndexedBitmap& b) {
    const PixelFont& font = placard_font();
    for (int i = 0; i < 10; ++i) {
        const std::string text = std::to_string(i);
        const double w = font.text_width(text);
        const double h = font.height();
        const Vec3 u = ray(direction_of(kTenths[i]));
        const double cx = pivot_cx + figure_reach * u.x;
        const double cy = pivot_cy + figure_reach * u.y;
        draw_text(b, font, int(std::lround(cx - w / 2)), int(std::lround(cy - h / 2)), text, nearest(b, ink));
    }
    const std::string label = "ALT";
    draw_text(b, font, int(std::lround(pivot_cx - font.text_width(label) / 2.0)), 37, label, nearest(b, ink));
}

IndexedBitmap face() {
    IndexedBitmap b(kSize, kSize, altimeter_palette());
    fill(b, nearest(b, plate_paint.base * 0.7));
    const PixelRect all{0, 0, kSize, kSize};
    render_scene(b, all, raised_plate({0, 0, double(kSize), double(kSize)}, 4, 2.5, plate_paint), smooth(greys()));
    for (const auto& [x, y, turn] : {std::tuple{8.5, 8.5, 0.6}, std::tuple{111.5, 8.5, 2.2}, std::tuple{111.5, 111.5, 1.1}}) {
        render_scene(b, all, screw_head(x, y, 3.6, turn, screw_steel), smooth(greys()));
    }
    render_scene(b, all, dial_face(pivot_cx, pivot_cy, face_radius, bezel_radius, kSize, dial_black, bezel_metal), smooth(greys()));
    render_scene(b, all, dial_marks(pivot_cx, pivot_cy, tenths_marks(), ink), smooth(greys()));
    draw_figures(b);
    // The units flag shows through a window sunk into the face.
    const Box window{double(kFlagWindow.x), double(kFlagWindow.y), double(kFlagWindow.x + kFlagWindow.width),
                     double(kFlagWindow.y + kFlagWindow.height)};
    render_scene(b, window.grown(1.5).pixels(), sunk_box(window.grown(1), 1, 1, bezel_metal), smooth(greys()));
    const double knob_radius = kKnob.width / 2.0;
    render_scene(b, all, knurled_knob(kKnob.x + knob_radius, kKnob.y + knob_radius, knob_radius, knob_plastic), smooth(greys()));
    return b;
}

// A hand lies along +x from its pivot, a disc about the pivot, turned with it.
// `reach` is its tip, the last column; it narrows to a point over `point`.
IndexedBitmap hand(int width, int height, int pivot, double hub_radius, double half_width, double point) {
    IndexedBitmap b(width, height, altimeter_palette());
    const double cx = pivot + 0.5;
    const double cy = height / 2.0;
    const double tip = width;
    const Scene shape = [=](double x, double y) -> std::optional<Colour> {
        const double dy = y - cy;
        if (std::hypot(x - cx, dy) <= hub_radius) return shade(hand_paint, dome_normal(x - cx, dy, hub_radius));
        if (x < cx || x > tip) return std::nullopt;
        const double narrowing = std::clamp((tip - x) / point, 0.0, 1.0);
        if (std::abs(dy) <= std::max(half_width * narrowing, 0.5)) return hand_white;
        return std::nullopt;
    };
    render_scene(b, {0, 0, width, height}, shape, smooth(greys()));
    return b;
}

// The bug: a wedge on the rim pointing in at the pivot, over the ends of the marks.
IndexedBitmap bug() {
    IndexedBitmap b(58, 7, altimeter_palette());
    const Scene wedge = [](double x, double y) -> std::optional<Colour> {
        constexpr double apex = 51.0;
        const double half = (x - apex) / 2.0;
        if (x < apex || x > 58 || std::abs(y - 3.5) > half) return std::nullopt;
        return Colour::from(bug_orange) * (1.0 - 0.25 * (y / 7.0));
    };
    render_scene(b, {0, 0, 58, 7}, wedge, smooth(oranges()));
    return b;
}

// The units flag: its letters white on the window's black, which is not pure
// black, so that the flag covers what the window shows.
IndexedBitmap flag(const std::string& units) {
    IndexedBitmap b(kFlagWindow.width, kFlagWindow.height, altimeter_palette());
    fill(b, nearest(b, window_black));
    const PixelFont& font = placard_font();
    const int left = (kFlagWindow.width - font.text_width(units) + 1) / 2;
    draw_text(b, font, left, 1, units, nearest(b, ink));
    return b;
}

}  // namespace

std::vector<ArtFile> example_altimeter_art() {
    return {
        bitmap_file("examples/altimeter/art/0x1000-face.bmp", face()),
        bitmap_file("examples/altimeter/art/0x2000-hundreds-hand.bmp", hand(50, 7, 3, 3.5, 1.5, 14.0)),
        bitmap_file("examples/altimeter/art/0x2100-thousands-hand.bmp", hand(34, 9, 4, 4.5, 3.0, 9.0)),
        bitmap_file("examples/altimeter/art/0x2200-bug.bmp", bug()),
        bitmap_file("examples/altimeter/art/0x2300-flag-metres.bmp", flag("M")),
        bitmap_file("examples/altimeter/art/0x2303-flag-feet.bmp", flag("FT")),
    };
}

}  // namespace art
