// A 5 x 7 pixel font for the host's own captions and overlays (printable ASCII).
#pragma once

#include <string_view>

#include "canvas.h"

namespace host {

inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphHeight = 7;
inline constexpr int kGlyphAdvance = 6;  // one column between letters
inline constexpr int kTextLineHeight = 9;

// Draws `text` with its top-left corner at (x, y), each font pixel `scale`
// pixels square, clipped to the canvas. Characters outside printable ASCII draw as '?'.
void DrawText(Canvas& canvas, int x, int y, std::string_view text, Rgb colour, int scale = 1);
int TextWidth(std::string_view text, int scale = 1);

}  // namespace host
