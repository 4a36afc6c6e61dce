#include "pictures/switch_plate.h"

#include <cmath>
#include <string>

#include "core/pixel_font.h"
#include "pictures/light_switch_strip.h"
#include "pictures/panel_parts.h"

namespace art {
namespace {

using namespace light_switch_strip;

// The levers reach down to row 46 of the strip, so the labels can start
// right under it; the plate holds them with a narrow margin, the panel's
// edge being close.
constexpr int label_gap = 0;
constexpr double plate_margin = 2;

}  // namespace

void paint_switch_plate(RgbImage& image, const default_panel::Place& place) {
    const PixelFont& font = placard_font();
    const PixelRect shown = place.shown();
    const Box plate{shown.left - plate_margin, shown.top - plate_margin, shown.right + plate_margin,
                    shown.bottom + label_gap + font.height() + plate_margin};
    cast_shadow(image, plate, 5, 2.0);
    render_scene(image, plate.pixels(), raised_plate(plate, 5, 2.0, plate_paint), 4);
    for (std::size_t i = 0; i < std::size(switch_x); ++i) {
        const std::string name = "LIGHT " + std::to_string(i + 1);
        const double centre = place.panel_x(switch_x[i] + axis_x);
        const int x = int(std::lround(centre - font.text_width(name) / 2.0));
        draw_text(image, font, x, shown.bottom + label_gap, name, lettering);
    }
}

}  // namespace art
