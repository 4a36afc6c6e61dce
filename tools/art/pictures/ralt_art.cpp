#include "pictures/ralt_art.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/draw.h"
#include "core/palette.h"
#include "core/scene_renderer.h"
#include "pictures/ralt_dial.h"

namespace art {
namespace {

constexpr int palette_size = 119;

constexpr Rgb needle_white{255, 255, 255};
constexpr Rgb marker_fill{168, 40, 40};
constexpr Rgb marker_edge{105, 25, 25};
constexpr Rgb lamp_fill{255, 6, 6};
constexpr Rgb lamp_rim{210, 50, 50};
constexpr Rgb band_red{84, 20, 20};
constexpr int band_shades = 20;
constexpr int grey_shades = palette_size - 1 - band_shades - 4;

Palette ralt_palette() {
    PaletteBuilder p;
    p.add(black);
    p.add_ramp(needle_white, {30, 30, 30}, grey_shades);
    // The band's own shade and darker ones for its edges, all one hue.
    p.add_ramp({25, 6, 6}, band_red, band_shades);
    for (Rgb c : {marker_fill, marker_edge, lamp_fill, lamp_rim}) {
        p.add(c);
    }
    return p.build(palette_size);
}

// Palette order: black, the greys, the band reds, then the fixed colours.
IndexSet greys() { return index_range(1, grey_shades); }
IndexSet band_reds() { return index_range(1 + grey_shades, band_shades); }

// Needle 50 x 5, pivot end at column 0. The first 16 columns stay black so
// the needle starts clear of the hub.
IndexedBitmap needle() {
    IndexedBitmap b(50, 5, ralt_palette());
    constexpr double root = 16.0;
    constexpr double tip = 50.0;
    constexpr double mid = 2.5;
    const Scene blade = [](double x, double y) -> std::optional<Colour> {
        if (x < root || x > tip) {
            return std::nullopt;
        }
        const double u = (x - root) / (tip - root);
        // Full width near the root, then an ever sharper point.
        const double half_width = 2.5 * (1 - std::pow(u, 1.6));
        if (std::abs(y - mid) <= half_width) {
            return Colour::from(needle_white);
        }
        if (std::abs(y - mid) <= 0.5) {
            // The centre line carries the point out to the last column, dimming as it goes.
            const double dim = std::clamp((tip - x) / 10.0, 0.0, 1.0);
            return Colour::from(needle_white) * (0.5 + 0.5 * dim);
        }
        return std::nullopt;
    };
    RenderOptions options;
    options.samples_per_axis = 8;
    options.allowed = greys();
    render_scene(b, {0, 0, 50, 5}, blade, options);
    return b;
}

// Marker 53 x 5: arrowhead on the outer end, pointing in toward the pivot.
IndexedBitmap danger_marker() {
    IndexedBitmap b(53, 5, ralt_palette());
    const auto fill = index_of(b.palette(), marker_fill);
    const auto edge = index_of(b.palette(), marker_edge);
    constexpr const char* shape[5] = {
        "..ee",
        ".eff",
        "efff",
        ".eff",
        "..ee",
    };
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 4; ++x) {
            const char c = shape[y][x];
            if (c != '.') {
                b.set(49 + x, y, c == 'f' ? fill : edge);
            }
        }
    }
    return b;
}

// Lamp 17 x 17: disc 13 across in columns and rows 2..14 with a one-pixel rim.
IndexedBitmap lamp() {
    IndexedBitmap b(17, 17, ralt_palette());
    constexpr double centre = 8.5;
    constexpr double radius = 6.5;
    fill_disc(b, centre, centre, radius, index_of(b.palette(), lamp_rim));
    const auto inside = [&](int x, int y) {
        const double dx = x + 0.5 - centre;
        const double dy = y + 0.5 - centre;
        return dx * dx + dy * dy <= radius * radius;
    };
    const auto fill = index_of(b.palette(), lamp_fill);
    for (int y = 0; y < 17; ++y) {
        for (int x = 0; x < 17; ++x) {
            if (inside(x, y) && inside(x - 1, y) && inside(x + 1, y) && inside(x, y - 1) && inside(x, y + 1)) {
                b.set(x, y, fill);
            }
        }
    }
    return b;
}

// Arc 29 x 19, placed at gauge (34, 19): the band from 321 to 353 degrees,
// 42.5 to 51.5 px out from the pivot at gauge (67, 70).
IndexedBitmap danger_band() {
    IndexedBitmap b(29, 19, ralt_palette());
    constexpr double place_x = 34;
    constexpr double place_y = 19;
    constexpr double inner = 42.5;
    constexpr double outer = 51.5;
    constexpr double from_degrees = 321;
    constexpr double to_degrees = 353;
    const Scene band = [](double x, double y) -> std::optional<Colour> {
        const double dx = place_x + x - ralt_dial::pivot_x;
        const double dy = place_y + y - ralt_dial::pivot_y;
        const double r = std::hypot(dx, dy);
        double degrees = std::atan2(dx, -dy) * 180 / pi;  // clockwise from straight up
        if (degrees < 0) {
            degrees += 360;
        }
        if (r < inner || r > outer || degrees < from_degrees || degrees > to_degrees) {
            return std::nullopt;
        }
        const double to_end = std::min(degrees - from_degrees, to_degrees - degrees) * pi / 180 * r;
        const double to_edge = std::min({r - inner, outer - r, to_end});
        // Full colour inside, falling off over the outermost 2 px.
        const double k = 0.55 + 0.45 * std::clamp(to_edge / 2.0, 0.0, 1.0);
        return Colour::from(band_red) * k;
    };
    RenderOptions options;
    options.samples_per_axis = 8;
    options.min_coverage = 0.4;
    options.allowed = band_reds();
    render_scene(b, {0, 0, 29, 19}, band, options);
    return b;
}

}  // namespace

std::vector<ArtFile> ralt_art() {
    return {
        bitmap_file("ralt/art/0x1000-background.bmp", IndexedBitmap(128, 128, ralt_palette())),
        bitmap_file("ralt/art/0x2000-needle.bmp", needle()),
        bitmap_file("ralt/art/0x2100-danger-marker.bmp", danger_marker()),
        bitmap_file("ralt/art/0x2200-lamp.bmp", lamp()),
        bitmap_file("ralt/art/0x2300-danger-band.bmp", danger_band()),
    };
}

}  // namespace art
