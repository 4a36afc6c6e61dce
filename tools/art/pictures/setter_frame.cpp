#include "pictures/setter_frame.h"

#include "pictures/panel_parts.h"

namespace art {
namespace {

constexpr double frame_width = 4;

const Material cut_out{{8, 8, 9}, 0.6, 0.4, 0.0, 1.0};

}  // namespace

void paint_setter_frame(RgbImage& image, const default_panel::Place& place) {
    const PixelRect face = place.shown();
    const Box frame = Box::around(face, frame_width);
    cast_shadow(image, frame, 4, 2.0);
    render_scene(image, frame.pixels(), raised_plate(frame, 4, 2.0, plate_paint), 4);
    // The opening the face sits in shows as a dark line all round it.
    render_scene(image, Box::around(face, 1).pixels(), sunk_box(Box::around(face, 1), 1, 1, cut_out), 4);
}

}  // namespace art
