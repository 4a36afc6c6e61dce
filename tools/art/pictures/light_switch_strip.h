#pragma once

namespace art::light_switch_strip {

// The light switches' strip, shared by its pictures and the plate the panel
// draws under it: 199 x 50, with a 50 x 50 switch picture at each of these
// columns.
inline constexpr int width = 199;
inline constexpr int height = 50;
inline constexpr int switch_size = 50;
inline constexpr int switch_x[] = {0, 40, 112, 150};

// Lever axis in the switch picture; the host's click areas centre near
// columns 25-28, and every switch shares this one picture.
inline constexpr double axis_x = 26.5;
inline constexpr double axis_y = 25.0;

}  // namespace art::light_switch_strip
