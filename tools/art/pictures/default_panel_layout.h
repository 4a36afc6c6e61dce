#pragma once

#include "core/geometry.h"
#include "pictures/gear_lever.h"
#include "pictures/light_switch_strip.h"

namespace art::default_panel {

// Where panels/default/panel.cfg puts each gauge, in panel pixels; the panel
// picture's test holds these to the panel file and the modules.
inline constexpr int width = 420;
inline constexpr int height = 152;

// One gauge on the panel: its picture's size and the size it is shown at.
struct Place {
    int x;
    int y;
    int picture_width;
    int picture_height;
    int shown_width;
    int shown_height;

    constexpr double scale_x() const { return double(shown_width) / picture_width; }
    constexpr double scale_y() const { return double(shown_height) / picture_height; }
    constexpr double panel_x(double gauge_x) const { return x + gauge_x * scale_x(); }
    constexpr double panel_y(double gauge_y) const { return y + gauge_y * scale_y(); }
    constexpr double gauge_x(double panel_x) const { return (panel_x - x) / scale_x(); }
    constexpr double gauge_y(double panel_y) const { return (panel_y - y) / scale_y(); }
    constexpr PixelRect shown() const { return PixelRect::at(x, y, shown_width, shown_height); }
};

// The gear handle at its nominal width 57: 149 x 57 / 65 rounds to 131.
inline constexpr Place gear{10, 10, gear_lever::width, gear_lever::height, 57, 131};
inline constexpr Place altimeter{78, 12, 128, 128, 128, 128};
inline constexpr Place frequency_setter{222, 12, 180, 70, 180, 70};
inline constexpr Place light_switches{213, 92, light_switch_strip::width, light_switch_strip::height,
                                      light_switch_strip::width, light_switch_strip::height};

}  // namespace art::default_panel
