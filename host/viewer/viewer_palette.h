// The colours the viewer's screens share, so that the folder picker and the
// side bar read as one program.
#pragma once

#include "canvas.h"

namespace host {

inline constexpr Rgb kViewerBack = 0x181A1C;
inline constexpr Rgb kViewerText = 0xD8D8D8;
inline constexpr Rgb kViewerDim = 0x808080;
inline constexpr Rgb kViewerHeading = 0x40D0FF;
inline constexpr Rgb kViewerSelected = 0x2C3E50;  // the row picked

}  // namespace host
