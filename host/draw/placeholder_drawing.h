// What stands on the panel for a gauge the host cannot show (its module is
// missing, or cannot be loaded here): a hatched box at the gauge's place, with
// its Module!Gauge name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "canvas.h"
#include "records.h"

namespace host {

// The label broken into lines that fit `width` pixels: after each '!', then
// wherever a line would run over.
std::vector<std::string> PlaceholderLines(std::string_view label, int width);

// The box with its top-left corner at `at`, clipped to the canvas; the label is
// clipped to the box.
void DrawPlaceholder(Canvas& canvas, gauge::PixelPoint at, gauge::PixelSize size, std::string_view label);

}  // namespace host
