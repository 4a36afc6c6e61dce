// Draws a placed gauge's element tree into its picture, and placed gauges onto a panel.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "canvas.h"
#include "draw_list.h"
#include "gauge_placement.h"
#include "panel_conditions.h"
#include "panel_scene.h"

namespace host {

// An element is drawn before its children, children in array order, each at
// its own position in gauge coordinates. Its pure black shows what lies below
// when its image_flags have kImageBlackTransparent, the background's too, and
// where nothing is drawn the picture stays kClear; without the bit it is
// opaque. An element with the hidden flag, or whose failure leaves it
// undrawn, is left out together with everything below it. At night every
// element without kImageLit is drawn in its night colours.
// When nothing that the picture depends on changed since the last draw, the
// picture is kept as it is; returns whether it was drawn anew.
// This is the plotter a PanelHost is made with.
bool DrawGauge(GaugePlacement& placement, const PanelConditions& conditions = {});

// How the gauge was last drawn; an empty list before its first draw.
DrawList& DrawListOf(GaugePlacement& placement);

// What each element draws as things stand, by its index in the placement's
// elements: its step, or nothing for an element left out (hidden, failed
// undrawn, or below one that is) or drawing nothing (an icon showing none).
// The pictures are the day's.
std::vector<std::optional<DrawStep>> ElementSteps(const GaugePlacement& placement, const PanelConditions& conditions = {});
// Draws one step onto a canvas in gauge coordinates, as a gauge's draw does.
void DrawStepOnto(Canvas& canvas, const DrawStep& step);

// How a gauge's picture changed since the draw that left it at `revision`:
// its revision now, and the part of it that may differ since (empty when
// nothing does). A picture this renderer has not drawn, or whose draws since
// are no longer all kept, may differ throughout. With it, the part of the
// picture that may hold a pixel that is not clear: outside it every pixel is.
struct PictureChange {
    std::uint64_t revision = 0;
    PixelBox box;
    PixelBox ink;
};
PictureChange PictureChangeSince(const GaugePlacement& placement, std::uint64_t revision);

// The part of a gauge's picture of `canvas` size that a step may write.
PixelBox StepReach(const DrawStep& step, gauge::PixelSize canvas);

// Which of an icon's pictures shows: for mode 0 the value rounded to the
// nearest whole number, held to the last picture; nothing for a value that
// rounds below 0, or NaN. Modes 1 and 2 always show their first picture.
std::optional<std::size_t> IconPictureIndex(std::uint32_t mode, std::size_t picture_count, double value);

// A panel window as it shows: the scene's colour, its picture, its
// placeholders, all dimmed at night; then the last picture of every live
// gauge of the window, in placing order, at its panel position and drawn
// size. A gauge shown at its own size is copied exactly but for its clear
// pixels; a scaled one (ScalePicture) is laid over what lies below.
Canvas ComposePanel(const std::vector<std::unique_ptr<GaugePlacement>>& placements, const PanelScene& scene, const PanelConditions& conditions = {});

// One gauge's last picture on black, at its own size: how a gauge alone is shown.
Canvas GaugeAlone(const GaugePlacement& placement);

// The smallest panel that holds every live gauge at its drawn size.
gauge::PixelSize PanelExtent(const std::vector<std::unique_ptr<GaugePlacement>>& placements);

}  // namespace host
