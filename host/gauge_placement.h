// One gauge placed on the panel, with what the host keeps for it between the
// module's calls: its element records, its mouse areas and its picture.
#pragma once

#include <string>
#include <vector>

#include "canvas.h"
#include "draw_list.h"
#include "element_tree.h"
#include "loaded_module.h"
#include "mouse_areas.h"

namespace host {

enum class PlacementState { kPlaced, kInstalled, kRunning, kKilled };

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
    Canvas picture;  // what the last draw plotted, gauge-sized
    DrawList drawn;  // how `picture` was drawn, so an unchanged frame is skipped

    gauge::ElementHeader* Root() const { return header->elements[0]; }
    gauge::PixelSize Size() const { return {picture.width, picture.height}; }
    ElementRecord* Find(const gauge::ElementHeader* element);
    bool Live() const { return state == PlacementState::kInstalled || state == PlacementState::kRunning; }
};

}  // namespace host
