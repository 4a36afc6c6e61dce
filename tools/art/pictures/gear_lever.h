#pragma once

#include "core/geometry.h"

namespace art::gear_lever {

// The gear handle's pictures, shared by the pictures themselves and the gate
// the panel draws under them.
inline constexpr int width = 65;
inline constexpr int height = 149;

// The host expects the handle inside these columns, and inside rows 0-71
// (up) or 75-146 (down).
inline constexpr PixelRect up_box{14, 0, 52, 72};
inline constexpr PixelRect down_box{14, 75, 52, 147};
inline constexpr double axis_x = 33.0;  // centre of columns 14..51

// Along the lever, s = 0 at the knob end and growing toward the slot; the
// handle-down picture is the handle-up one mirrored between the two boxes.
constexpr double row_of(double s, bool knob_up) { return knob_up ? s : double(up_box.bottom + down_box.top) - s; }

inline constexpr double collar_top_s = 40.5;
inline constexpr double collar_height = 4.5;
inline constexpr double collar_rx = 12.5;
inline constexpr double collar_ry = 3.2;
// Where the collar's rim ends, on the lever's axis.
inline constexpr double collar_end_s = collar_top_s + collar_ry + collar_height + collar_ry;
inline constexpr double stem_half_width = 4.8;

}  // namespace art::gear_lever
