// Draws a placed gauge's element tree into its picture, and placed gauges onto a panel.
#pragma once

#include <memory>
#include <vector>

#include "canvas.h"
#include "gauge_placement.h"

namespace host {

// The background is opaque; in every other element pure black is transparent.
// An element is drawn before its children; hidden elements are left out.
void DrawGauge(GaugePlacement& placement);

// Every live gauge's last picture at its panel position and drawn size
// (scaled by ScalePicture), in placing order, on a canvas of the background colour.
Canvas ComposePanel(const std::vector<std::unique_ptr<GaugePlacement>>& placements, int width, int height, Rgb background = 0);

// The smallest panel that holds every live gauge at its drawn size.
gauge::PixelSize PanelExtent(const std::vector<std::unique_ptr<GaugePlacement>>& placements);

}  // namespace host
