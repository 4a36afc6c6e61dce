// Draws a placed gauge's element tree into its picture, and placed gauges onto a panel.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "canvas.h"
#include "draw_list.h"
#include "gauge_placement.h"

namespace host {

// The root background is drawn opaque; in every other element pure black is
// transparent. An element is drawn before its children, children in array
// order, each at its own position in gauge coordinates. An element with the
// hidden flag is left out together with everything below it.
// When nothing that the picture depends on changed since the last draw, the
// picture is kept as it is; returns whether it was drawn anew.
// This is the plotter a PanelHost is made with.
bool DrawGauge(GaugePlacement& placement);

// How the gauge was last drawn; an empty list before its first draw.
DrawList& DrawListOf(GaugePlacement& placement);

// Which of an icon's pictures shows: for mode 0 the value rounded to the
// nearest whole number, held to the last picture; nothing for a value that
// rounds below 0, or NaN. Modes 1 and 2 always show their first picture.
std::optional<std::size_t> IconPictureIndex(std::uint32_t mode, std::size_t picture_count, double value);

// Every live gauge's last picture at its panel position and drawn size
// (scaled by ScalePicture), in placing order, on a canvas of the background colour.
Canvas ComposePanel(const std::vector<std::unique_ptr<GaugePlacement>>& placements, int width, int height, Rgb background = 0);

// The smallest panel that holds every live gauge at its drawn size.
gauge::PixelSize PanelExtent(const std::vector<std::unique_ptr<GaugePlacement>>& placements);

}  // namespace host
