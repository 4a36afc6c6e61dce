/*
 * Converts points between the panel and a gauge drawn at another size, finds element records, and
 * tells which tokens matter only at install. Both conversions use MapCentre with the spans
 * swapped.
 */
#include "gauge_placement.h"

#include <algorithm>
#include <cstdint>

namespace host {
namespace {

// floor((2 * offset + 1) * to / (2 * from)): where the centre of pixel `offset` of a span `from` wide falls in a span `to` wide.
int MapCentre(int offset, int from, int to) {
    // Computed in 64 bits so the product cannot overflow. Offset 3 of a span of 10 shown in 5
    // gives 7 * 5 / 20, which is 1.
    const std::int64_t scaled = (2 * static_cast<std::int64_t>(offset) + 1) * to;
    const std::int64_t divisor = 2 * static_cast<std::int64_t>(from);
    // Division in C++ cuts towards zero, so a negative value is rounded by hand: offset -1 from 4
    // to 2 gives -2 over 8, which must be -1, not 0.
    return static_cast<int>(scaled >= 0 ? scaled / divisor : -((-scaled + divisor - 1) / divisor));
}

}  // namespace

// The pointer leads into `elements` and is good only until that vector changes.
ElementRecord* GaugePlacement::Find(const gauge::ElementHeader* element) {
    for (ElementRecord& record : elements)
        if (record.element == element) return &record;
    return nullptr;
}

bool GaugePlacement::PanelToGauge(int panel_x, int panel_y, gauge::PixelPoint& point) const {
    const gauge::PixelSize shown = DrawnSize(), own = Size();
    const int dx = panel_x - at.x, dy = panel_y - at.y;
    // An empty picture is refused here, which also keeps zero spans from becoming divisors.
    if (own.width <= 0 || own.height <= 0 || dx < 0 || dy < 0 || dx >= shown.width || dy >= shown.height) return false;
    point = {MapCentre(dx, shown.width, own.width), MapCentre(dy, shown.height, own.height)};
    return true;
}

gauge::PixelPoint GaugePlacement::GaugeToPanel(int gauge_x, int gauge_y) const {
    const gauge::PixelSize shown = DrawnSize(), own = Size();
    if (own.width <= 0 || own.height <= 0) return at;
    return {at.x + MapCentre(gauge_x, own.width, shown.width), at.y + MapCentre(gauge_y, own.height, shown.height)};
}

std::vector<std::uint32_t> TokensReadOnlyAtInstall(const GaugePlacement& placement) {
    // An element's variable counts as read while running, even if the gauge's own code never asks
    // for it.
    const auto read_since = [&](std::uint32_t token) {
        if (std::ranges::find(placement.tokens_read_running, token) != placement.tokens_read_running.end()) return true;
        return std::ranges::any_of(placement.elements, [&](const ElementRecord& record) {
            const gauge::ModuleVar* var = ElementVar(*record.element);
            return var != nullptr && var->token == token;
        });
    };
    std::vector<std::uint32_t> tokens;
    for (const std::uint32_t token : placement.tokens_read_at_install)
        if (!read_since(token)) tokens.push_back(token);
    std::ranges::sort(tokens);
    return tokens;
}

}  // namespace host
