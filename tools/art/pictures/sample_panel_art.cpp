/*
 * Paints three panel pictures in memory and hands them back as files with their paths. Each
 * painter takes its size and places from its own layout namespace, lays the panel surface over the
 * whole image first, and then paints the parts on top of it. Two pictures are encoded as 24-bit
 * bitmaps, while the third goes through a palette before it becomes a file.
 */
#include "pictures/sample_panel_art.h"

#include "core/bmp_writer.h"
#include "core/palette.h"
#include "pictures/altimeter_face.h"
#include "pictures/gear_gate.h"
#include "pictures/panel_surface.h"
#include "pictures/sample_panel_layout.h"
#include "pictures/setter_frame.h"
#include "pictures/switch_plate.h"

namespace art {

RgbImage sample_main_picture() {
    using namespace sample_panel::main;
    RgbImage image(width, height);
    paint_panel_surface(image);
    paint_gear_gate(image, gear);
    paint_altimeter_face(image, altimeter);
    paint_switch_plate(image, light_switches);
    return image;
}

RgbImage sample_radio_picture() {
    using namespace sample_panel::radio;
    RgbImage image(width, height);
    paint_panel_surface(image);
    paint_setter_frame(image, frequency_setter);
    paint_altimeter_face(image, altimeter);
    return image;
}

// Painted in true colour, then each pixel to the nearest of 256 greys.
IndexedBitmap sample_navigation_picture() {
    using namespace sample_panel::navigation;
    RgbImage painted(width, height);
    paint_panel_surface(painted);
    paint_gear_gate(painted, gear);
    PaletteBuilder greys;
    // The ramp asks for 256 steps from black to white, as many as the palette is built to hold.
    greys.add_ramp(black, {255, 255, 255}, 256);
    const Palette palette = greys.build(256);
    // The nearest-grey search sees only the indexes in this set, so no pixel can land on an entry
    // left out of it.
    const IndexSet allowed = all_but_black(palette);
    IndexedBitmap picture(width, height, palette);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) picture.set(x, y, nearest_index(palette, allowed, Colour::from(painted.at(x, y))));
    return picture;
}

std::vector<ArtFile> sample_panel_art() {
    return {{"tests/aircraft/panel/main.bmp", encode_bmp24(sample_main_picture())},
            {"tests/aircraft/panel/radio.bmp", encode_bmp24(sample_radio_picture())},
            bitmap_file("tests/aircraft/panel/navigation.bmp", sample_navigation_picture())};
}

}  // namespace art
