/*
 * Paints the default panel's picture into one RGB image and encodes it as a 24-bit BMP. The
 * painters share that image, so later ones draw over earlier ones and the panel surface has to
 * come first.
 */
#include "pictures/default_panel_art.h"

#include "core/bmp_writer.h"
#include "pictures/altimeter_face.h"
#include "pictures/default_panel_layout.h"
#include "pictures/gear_gate.h"
#include "pictures/panel_surface.h"
#include "pictures/setter_frame.h"
#include "pictures/switch_plate.h"

namespace art {

RgbImage default_panel_picture() {
    RgbImage image(default_panel::width, default_panel::height);
    paint_panel_surface(image);
    paint_gear_gate(image, default_panel::gear);
    paint_altimeter_face(image, default_panel::altimeter);
    paint_setter_frame(image, default_panel::frequency_setter);
    paint_switch_plate(image, default_panel::light_switches);
    return image;
}

std::vector<ArtFile> default_panel_art() { return {{"panels/default/panel.bmp", encode_bmp24(default_panel_picture())}}; }

}  // namespace art
