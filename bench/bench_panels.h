// The panels the benchmarks draw: the default panel as it ships, and panels
// of many gauges written for the occasion, each on a host of its own (one
// host runs at a time, so one panel is kept at a time).
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "panel_file.h"
#include "panel_host.h"
#include "panel_loader.h"
#include "renderer.h"

namespace bench {

// The gauge's picture is drawn anew at its next draw, as when every input of it changed: every step is drawn
// again, over the picture its last draw left.
void ForgetDrawing(host::GaugePlacement& gauge);

struct PanelChoice {
    const char* name;  // the benchmarks' first name: "default", "many52", "many200"
    int generated_gauges;  // 0: the default panel file
};

// The four modules, each with the gauge of it the benchmarks draw.
struct BenchModule {
    const char* module;  // its file name without ".gau"
    const char* gauge;
};
inline constexpr BenchModule kModules[] = {
    {"Gear", "Zul_Gear_Handle"}, {"kivo-set", "KIVO_SET"}, {"Qarv.Lumo.Lights", "Qarv.Lumo.Lights"}, {"Qarv.Lumo.Ralt", "Qarv.Lumo.Ralt"}};

inline constexpr PanelChoice kPanels[] = {{"default", 0}, {"many52", 52}, {"many200", 200}};

// A panel file's first window, its gauges placed and run for a frame.
class BenchPanel {
public:
    explicit BenchPanel(const std::filesystem::path& panel_file);

    host::PanelHost host{host::DrawGauge};
    host::PanelFile file;
    host::PanelLayout layout;
    host::PanelScene scene;
    std::vector<host::GaugePlacement*> gauges;  // in placing order

    std::size_t GaugePixels() const;   // of the gauges' own pictures, and of the resized ones of those shown at another size
    std::size_t CanvasPixels() const;  // of the window
    // The gauges' pictures are drawn anew at the next frame, as though everything had changed.
    void ForgetDrawings();
};

// The panel of a choice, made when it is first asked for (the one kept before is taken down first).
BenchPanel& Panel(const PanelChoice& choice);
// Takes the panel kept down, and the files written for it.
void ReleasePanel();

// Writes a panel of `count` gauges into `folder`: the four modules in turn,
// a quarter of them at three quarters of their picture's width and a quarter
// at one and a half, in rows on a 24-bit picture of a grained grey panel.
// Returns the panel file.
std::filesystem::path WriteManyGaugePanel(const std::filesystem::path& folder, int count);

}  // namespace bench
