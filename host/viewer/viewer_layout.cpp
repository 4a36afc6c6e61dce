/*
 * Maps between window pixels and panel pixels and works out where the panel and side bar go.
 * LayOutViewer picks a zoom with FitZoom and fixes the shown rectangle; PanelPoint and WindowRect
 * then convert through that rectangle, one way and the other. Their roundings are a pair: down
 * towards the panel, up towards the window.
 */
#include "viewer_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace host {
namespace {

// The panel coordinate a window offset falls on, for a span of `from` panel pixels shown `to` wide.
int PanelOffset(int offset, int from, int to) { return static_cast<int>(static_cast<std::int64_t>(offset) * from / to); }

// Where panel offset `offset` begins on the window, for the same spans: the first window pixel that shows it.
int WindowOffset(int offset, int from, int to) {
    const std::int64_t scaled = static_cast<std::int64_t>(offset) * to;
    // Rounds up, for negative offsets too, to match PanelOffset: with 3 panel pixels shown over 7,
    // panel pixel 1 begins at window pixel 3, the first for which w * 3 / 7 reaches 1.
    return static_cast<int>(scaled >= 0 ? (scaled + from - 1) / from : -(-scaled / from));
}

}  // namespace

std::optional<gauge::PixelPoint> PanelOnWindow::PanelPoint(int x, int y) const {
    if (!shown.Contains(x, y) || size.width <= 0 || size.height <= 0) return std::nullopt;
    return gauge::PixelPoint{PanelOffset(x - shown.x, size.width, shown.width), PanelOffset(y - shown.y, size.height, shown.height)};
}

Rect PanelOnWindow::WindowRect(const Rect& panel) const {
    if (size.width <= 0 || size.height <= 0) return {};
    const int x0 = WindowOffset(panel.x, size.width, shown.width), x1 = WindowOffset(panel.x + panel.width, size.width, shown.width);
    const int y0 = WindowOffset(panel.y, size.height, shown.height), y1 = WindowOffset(panel.y + panel.height, size.height, shown.height);
    // Shrunk below one to one, both edges can land on the same window pixel; a non-empty rectangle
    // still gets one.
    const int width = panel.width > 0 ? std::max(x1 - x0, 1) : 0, height = panel.height > 0 ? std::max(y1 - y0, 1) : 0;
    return {shown.x + x0, shown.y + y0, width, height};
}

double FitZoom(gauge::PixelSize panel, gauge::PixelSize room) {
    if (panel.width <= 0 || panel.height <= 0 || room.width <= 0 || room.height <= 0) return 1.0;
    const double fit = std::min(static_cast<double>(room.width) / panel.width, static_cast<double>(room.height) / panel.height);
    // A 300-pixel panel in 700 gets 2, not 2.33; below 1 the fraction stays, as flooring would
    // give 0.
    return fit >= 1.0 ? std::floor(fit) : fit;
}

ViewerLayout LayOutViewer(gauge::PixelSize window, gauge::PixelSize panel, int sidebar_width) {
    ViewerLayout layout;
    layout.window = window;
    layout.panel_room = {0, 0, std::max(window.width - sidebar_width, 1), std::max(window.height, 1)};
    layout.sidebar_left = sidebar_width > 0 ? layout.panel_room.width + 8 : window.width;
    const double zoom = FitZoom(panel, {layout.panel_room.width, layout.panel_room.height});
    const auto span = [&](int pixels) { return std::max(1, static_cast<int>(std::floor(pixels * zoom))); };
    layout.panel = {.size = panel, .shown = {0, 0, span(panel.width), span(panel.height)}};
    return layout;
}

}  // namespace host
