#include "pictures/gear_gate.h"

#include <cmath>
#include <tuple>

#include "core/pixel_font.h"
#include "pictures/gear_lever.h"
#include "pictures/panel_parts.h"

namespace art {
namespace {

using namespace gear_lever;

// The slot shows between the collars of the handle up and the handle down,
// the lever's root lying halfway; it is a little wider than the stem.
constexpr double slot_top = row_of(collar_end_s, true);
constexpr double slot_bottom = row_of(collar_end_s, false);
constexpr double slot_half_width = stem_half_width + 1.5;
// The plate reaches this far past the gauge's right edge to hold DOWN.
constexpr double plate_overhang = 4;

constexpr double gate_rim = 2.5;
// UP and DOWN stand this far right of the gate's rim: clear of the collars
// and of every part of both handle pictures.
constexpr int label_gap = 1;

const Material slot_floor{{10, 10, 11}, 0.5, 0.5, 0.0, 1.0};
// Dull, so that no glint on it reads as lettering.
const Material gate_steel{{92, 94, 100}, 0.3, 0.75, 0.15, 18.0};

}  // namespace

void paint_gear_gate(RgbImage& image, const default_panel::Place& place) {
    const PixelRect shown = place.shown();
    Box plate = Box::around(shown);
    plate.right += plate_overhang;
    const PixelRect area = plate.grown(4).pixels();
    cast_shadow(image, plate, 6, 2.0);
    render_scene(image, area, raised_plate(plate, 6, 2.0, plate_paint), 4);
    for (const auto& [x, y, turn] : {std::tuple{plate.left + 5, plate.top + 5, 0.4}, std::tuple{plate.right - 5, plate.top + 5, 2.0},
                                     std::tuple{plate.left + 5, plate.bottom - 5, 1.2}, std::tuple{plate.right - 5, plate.bottom - 5, 2.7}}) {
        render_scene(image, area, screw_head(x, y, 3.2, turn, screw_steel), 6);
    }

    const Box slot{place.panel_x(axis_x - slot_half_width), place.panel_y(slot_top), place.panel_x(axis_x + slot_half_width),
                   place.panel_y(slot_bottom)};
    const Box gate = slot.grown(gate_rim);
    render_scene(image, area, raised_plate(gate, gate.width() / 2, 1.5, gate_steel), 6);
    render_scene(image, area, sunk_box(slot, slot.width() / 2, 2.0, slot_floor), 6);

    const PixelFont& font = placard_font();
    const int x = int(std::ceil(gate.right)) + label_gap;
    draw_text(image, font, x, int(std::floor(slot.top)) + 1, "UP", lettering);
    draw_text(image, font, x, int(std::ceil(slot.bottom)) - 1 - font.height(), "DOWN", lettering);
}

}  // namespace art
