// What draws a gauge when its draw routine plots it. The core knows nothing of
// drawing: the host is handed a plotter, and keeps for each gauge what the
// plotter remembers of it from one draw to the next.
#pragma once

namespace host {

struct GaugePlacement;
struct PanelConditions;

// Draws the gauge's element tree into its picture, under the panel's light and
// failures; true when it drew anew.
using GaugePlotter = bool (*)(GaugePlacement& placement, const PanelConditions& conditions);

// What a plotter keeps of one gauge between its draws. The host drops it
// whenever the gauge's picture is made anew.
struct PlotMemo {
    virtual ~PlotMemo() = default;
};

}  // namespace host
