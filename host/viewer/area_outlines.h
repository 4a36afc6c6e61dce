// Draws every mouse area of the live gauges over a picture of the panel:
// nested areas in the colour of their depth, each child with its cursor
// number and each parent that has one with its help id.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "canvas.h"
#include "gauge_placement.h"
#include "viewer_layout.h"

namespace host {

// Over the panel as `view` shows it on `canvas`; only the gauges of panel
// window `window`, when one is given.
void DrawAreaOutlines(Canvas& canvas, const std::vector<std::unique_ptr<GaugePlacement>>& placements, const PanelOnWindow& view,
                      std::optional<int> window = {});

// The colour of an area's outline at a nesting depth.
Rgb OutlineColour(int depth, bool child);

// An area's rectangle in panel coordinates, for a gauge drawn at another size.
Rect AreaOnPanel(const GaugePlacement& placement, const AreaBounds& bounds);

}  // namespace host
