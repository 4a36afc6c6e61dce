#pragma once

#include "pictures/default_panel_layout.h"

// The sample aircraft panel under tests/aircraft/panel: three windows, laid
// out as its panel.cfg places the gauges, in pixels of each window's picture.
namespace art::sample_panel {

using default_panel::Place;

// Window00, the main panel: 24 bits, its size_mm the picture's.
namespace main {
inline constexpr int width = 276;
inline constexpr int height = 206;
inline constexpr Place gear{10, 10, gear_lever::width, gear_lever::height, 57, 131};
inline constexpr Place altimeter{76, 11, 128, 128, 128, 128};
inline constexpr Place light_switches{66, 148, light_switch_strip::width, light_switch_strip::height,
                                      light_switch_strip::width, light_switch_strip::height};
}  // namespace main

// Window01, the radio stack: 24 bits at half the scale of its size_mm (600 x 240).
namespace radio {
inline constexpr int width = 300;
inline constexpr int height = 120;
inline constexpr Place frequency_setter{10, 25, 180, 70, 180, 70};
inline constexpr Place altimeter{198, 12, 128, 128, 96, 96};
}  // namespace radio

// Window02, a navigation window shown on request: 8 bits through a palette.
namespace navigation {
inline constexpr int width = 172;
inline constexpr int height = 90;
// Its course card comes from a module the project does not have; the gear
// handle stands beside it, drawn small.
inline constexpr Place gear{124, 10, gear_lever::width, gear_lever::height, 30, 69};
}  // namespace navigation

}  // namespace art::sample_panel
