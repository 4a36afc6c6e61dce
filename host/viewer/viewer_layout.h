// Where the viewer's window puts what it shows: the panel window on show,
// zoomed to fill the room beside the side bar, and the side bar at the right
// edge. The picture is drawn from this and clicks are mapped back through it,
// so that a click lands on the panel pixel it is seen on at any zoom.
#pragma once

#include <optional>

#include "mouse_areas.h"
#include "records.h"

namespace host {

// A panel of `size` pixels shown in the window rectangle `shown`.
struct PanelOnWindow {
    gauge::PixelSize size{};  // panel pixels
    Rect shown{};             // window pixels

    // Window pixels per panel pixel, each way.
    double Zoom() const { return size.width > 0 ? static_cast<double>(shown.width) / size.width : 1.0; }
    // The panel pixel seen at a window point; nothing off the panel.
    std::optional<gauge::PixelPoint> PanelPoint(int x, int y) const;
    // The window pixels that show a panel rectangle (at least one each way
    // for a rectangle that is not empty).
    Rect WindowRect(const Rect& panel) const;
};

// The zoom a panel is shown at in a room: the largest whole number of window
// pixels per panel pixel that fits, so that every panel pixel is as large as
// the next; the largest fraction that fits when not even one does.
double FitZoom(gauge::PixelSize panel, gauge::PixelSize room);

struct ViewerLayout {
    gauge::PixelSize window{};
    PanelOnWindow panel;   // at the window's top-left corner
    Rect panel_room{};     // the part of the window left of the side bar
    int sidebar_left = 0;  // where the side bar's text begins; the window's width without one
};

// `sidebar_width` is 0 without a side bar.
ViewerLayout LayOutViewer(gauge::PixelSize window, gauge::PixelSize panel, int sidebar_width);

}  // namespace host
