// One gauge placed on the panel, with what the host keeps for it between the
// module's calls: its element records, its mouse areas and its picture.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "canvas.h"
#include "element_tree.h"
#include "gauge_plotter.h"
#include "loaded_module.h"
#include "mouse_areas.h"

namespace host {

enum class PlacementState { kPlaced, kInstalled, kRunning, kKilled };

// The window of a gauge placed alone, not from a panel file: every window shows it.
inline constexpr int kEveryWindow = -1;

struct GaugePlacement {
    std::string name;  // how a scenario refers to it
    LoadedModule* module = nullptr;
    gauge::GaugeHeader* header = nullptr;
    gauge::PixelPoint at{};  // panel position of the gauge's top-left corner
    PlacementState state = PlacementState::kPlaced;

    std::vector<ElementRecord> elements;  // tree order, from ElementListInstall
    MouseAreas mouse;
    bool mouse_installed = false;
    bool mouse_registered = false;
    Canvas picture;  // what the last draw plotted, gauge-sized; kClear where it plotted nothing
    std::unique_ptr<PlotMemo> plot_memo;  // what the plotter keeps of how it drew `picture`
    gauge::PixelSize shown_size{};  // the size the panel shows the gauge at; zero for the picture's own
    int window = kEveryWindow;  // the panel window that shows it (NN of a panel file's [WindowNN])
    // The tokens its own code read through the services (InitializeVar, LookupVar),
    // once each: while it installed and initialized, and in every routine since.
    std::vector<std::uint32_t> tokens_read_at_install;
    std::vector<std::uint32_t> tokens_read_running;

    gauge::ElementHeader* Root() const { return header->elements[0]; }
    gauge::PixelSize Size() const { return {picture.width, picture.height}; }
    gauge::PixelSize DrawnSize() const { return shown_size.width > 0 && shown_size.height > 0 ? shown_size : Size(); }
    // The gauge pixel shown at a panel point (sampled at the panel pixel's centre); false outside the gauge.
    bool PanelToGauge(int panel_x, int panel_y, gauge::PixelPoint& point) const;
    // The panel pixel that shows the centre of a gauge pixel.
    gauge::PixelPoint GaugeToPanel(int gauge_x, int gauge_y) const;
    ElementRecord* Find(const gauge::ElementHeader* element);
    bool Live() const { return state == PlacementState::kInstalled || state == PlacementState::kRunning; }
    // Whether the panel window shows it; every window when none is given.
    bool OnWindow(std::optional<int> shown) const { return !shown || window == kEveryWindow || window == *shown; }
};

// The tokens the gauge read while it installed and never reads since, neither
// through its own code nor through an element's variable: a change to one
// shows only once the gauge is installed again.
std::vector<std::uint32_t> TokensReadOnlyAtInstall(const GaugePlacement& placement);

}  // namespace host
