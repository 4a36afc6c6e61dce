#include "panel_loader.h"

#include <cmath>

#include "host_error.h"
#include "module_finder.h"
#include "renderer.h"

namespace host {

gauge::PixelSize PanelGaugeSize(const PanelGauge& line, const GaugePlacement& placement) {
    const gauge::PixelSize own = placement.Size();
    int width = line.width;
    if (width == 0) width = placement.header->nominal_width > 0 ? static_cast<int>(placement.header->nominal_width) : own.width;
    width = std::min(width, kMaxPanelSide);
    int height = line.height;
    if (height == 0) height = own.width > 0 ? static_cast<int>(std::lround(static_cast<double>(own.height) * width / own.width)) : own.height;
    return {width, std::clamp(height, 1, kMaxPanelSide)};
}

GaugePlacement& PlacePanelGauge(PanelHost& host, const PanelFile& panel, const PanelGauge& line, const std::filesystem::path& module_file) {
    try {
        LoadedModule& module = host.Load(module_file);
        try {
            GaugePlacement& placed = host.Place(module, line.gauge, line.at);
            placed.shown_size = PanelGaugeSize(line, placed);
            return placed;
        } catch (const HostError&) {
            // A gauge whose install was refused does not stay on the panel.
            std::vector<GaugePlacement*> refused;
            for (const auto& placement : host.Placements())
                if (placement->module == &module && placement->state == PlacementState::kPlaced) refused.push_back(placement.get());
            for (GaugePlacement* placement : refused) host.Remove(*placement);
            throw;
        }
    } catch (const HostError& error) {
        throw HostError(panel.Where(line.line) + "gauge" + (line.number < 10 ? "0" : "") + std::to_string(line.number) + ": " + error.what());
    }
}

PanelLayout PlacePanel(PanelHost& host, const PanelFile& panel, const ModuleFinder& finder, const PanelLoadOptions& options) {
    PanelLayout layout;
    for (const PanelGauge& line : panel.gauges) {
        PlacedPanelGauge& entry = layout.gauges.emplace_back(PlacedPanelGauge{.line = &line});
        try {
            try {
                entry.module_file = finder.Find(line.module, panel.folder);
            } catch (const HostError& error) {
                throw HostError(panel.Where(line.line) + "gauge" + (line.number < 10 ? "0" : "") + std::to_string(line.number) + ": " + error.what());
            }
            const auto load = options.load_from ? options.load_from(entry.module_file) : entry.module_file;
            entry.placement = &PlacePanelGauge(host, panel, line, load);
        } catch (const HostError& error) {
            if (!options.skip_failed_gauges) throw;
            entry.problem = error.what();
            if (host.on_warning) host.on_warning(entry.problem + " (gauge left out)");
        }
    }
    const gauge::PixelSize extent = PanelExtent(host.Placements());
    layout.size = {panel.width > 0 ? panel.width : std::max(extent.width, 1), panel.height > 0 ? panel.height : std::max(extent.height, 1)};
    return layout;
}

}  // namespace host
