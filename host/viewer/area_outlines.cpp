#include "area_outlines.h"

#include <algorithm>
#include <cstdio>
#include <cstdint>

#include "text.h"

namespace host {
namespace {

// Offsets past the panel are held just outside it: an area near INT_MAX is outlined to the panel's edge.
int Scale(std::int64_t offset, int from, int to) {
    constexpr std::int64_t kFar = 1 << 16;
    const std::int64_t scaled = std::clamp(offset, -kFar, kFar) * to / (from > 0 ? from : 1);
    return static_cast<int>(std::clamp(scaled, -kFar, kFar));
}

// Only within `clip`: an area may reach past its gauge, and its outline must
// not run over the neighbours, the side bar or the panel around the gauge.
void Outline(Canvas& canvas, const Rect& rect, const Rect& clip, Rgb colour, bool dashed) {
    const auto plot = [&](int x, int y, int along) {
        if ((!dashed || (along / 3) % 2 == 0) && clip.Contains(x, y) && canvas.Inside(x, y)) canvas.At(x, y) = colour;
    };
    for (int x = rect.x; x < rect.x + rect.width; ++x) plot(x, rect.y, x), plot(x, rect.y + rect.height - 1, x);
    for (int y = rect.y; y < rect.y + rect.height; ++y) plot(rect.x, y, y), plot(rect.x + rect.width - 1, y, y);
}

}  // namespace

Rgb OutlineColour(int depth, bool child) {
    static constexpr Rgb kByDepth[] = {0xB0B0B0, 0x40D0FF, 0xFFD040, 0xFF60FF};
    const Rgb colour = kByDepth[depth % 4];
    return child ? colour : ((colour >> 1) & 0x7F7F7F);
}

Rect AreaOnPanel(const GaugePlacement& placement, const AreaBounds& bounds) {
    const gauge::PixelSize shown = placement.DrawnSize(), own = placement.Size();
    const int x0 = placement.at.x + Scale(bounds.x, own.width, shown.width);
    const int y0 = placement.at.y + Scale(bounds.y, own.height, shown.height);
    const int x1 = placement.at.x + Scale(bounds.x + bounds.width, own.width, shown.width);
    const int y1 = placement.at.y + Scale(bounds.y + bounds.height, own.height, shown.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

void DrawAreaOutlines(Canvas& canvas, const std::vector<std::unique_ptr<GaugePlacement>>& placements, const PanelOnWindow& view,
                      std::optional<int> window) {
    for (const auto& placement : placements) {
        if (!placement->Live() || !placement->mouse_installed || !placement->OnWindow(window)) continue;
        const gauge::PixelSize shown = placement->DrawnSize();
        const Rect gauge = view.WindowRect({placement->at.x, placement->at.y, shown.width, shown.height});
        for (const MouseArea& area : placement->mouse.Areas()) {
            const Rect rect = view.WindowRect(AreaOnPanel(*placement, area.bounds));
            const Rgb colour = OutlineColour(area.depth, area.child);
            Outline(canvas, rect, gauge, colour, !area.child);
            char label[32] = "";
            if (area.child) std::snprintf(label, sizeof label, "c%d", area.rect->cursor);
            else if (area.rect->help_id != 0) std::snprintf(label, sizeof label, "h%X", area.rect->help_id);
            // A child's cursor at its top, a parent's help id at its bottom: a parent
            // often starts where its first child does. Clipped to the gauge, as the outline is.
            const int label_y = area.child ? rect.y + 2 : rect.y + rect.height - 1 - LineHeight();
            const TextClip clip{gauge.x, gauge.y, gauge.x + gauge.width, gauge.y + gauge.height};
            if (label[0] != '\0') DrawText(canvas, rect.x + 2, label_y, label, colour, kTextSize, clip);
        }
    }
}

}  // namespace host
