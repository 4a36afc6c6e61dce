// Puts a panel file's gauges on a panel host, each at its position and drawn size.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "panel_file.h"
#include "panel_host.h"

namespace host {

class ModuleFinder;

struct PanelLoadOptions {
    // Off: the first gauge that cannot be placed (module missing or refused)
    // stops the load with an error. On: it is left out with a warning.
    bool skip_failed_gauges = false;
    // Where a found module file is actually loaded from (the viewer loads copies); empty: the file itself.
    std::function<std::filesystem::path(const std::filesystem::path&)> load_from;
};

struct PlacedPanelGauge {
    const PanelGauge* line = nullptr;
    GaugePlacement* placement = nullptr;  // NULL when the gauge was left out
    std::filesystem::path module_file;    // the file the panel names, as found
    std::string problem;                  // why it was left out
};

struct PanelLayout {
    gauge::PixelSize size{};  // the panel's size: the file's, or what holds every gauge
    std::vector<PlacedPanelGauge> gauges;
};

// The size a panel shows a gauge at, for a placement whose picture is known.
gauge::PixelSize PanelGaugeSize(const PanelGauge& line, const GaugePlacement& placement);

// Places every gauge of the panel in gaugeNN order and runs its install and
// initialize. Errors name the panel file, the line and what is wrong.
PanelLayout PlacePanel(PanelHost& host, const PanelFile& panel, const ModuleFinder& finder, const PanelLoadOptions& options = {});

// Places one gauge line; throws HostError naming the line.
GaugePlacement& PlacePanelGauge(PanelHost& host, const PanelFile& panel, const PanelGauge& line, const std::filesystem::path& module_file);

}  // namespace host
