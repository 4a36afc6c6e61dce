// Panel files: the subset of the simulator's aircraft panel configuration that
// this host reads. One window section gives the panel's size and the gauges on it:
//
//   [Window Titles]
//   Window00=Main panel
//
//   [Window00]
//   size_mm=420,152                 ; panel size in pixels (one number: width only)
//   background_color=40,44,48
//   gauge00=Gear!Zul_Gear_Handle, 10, 10
//   gauge01=Qarv.Lumo.Lights!Qarv.Lumo.Lights, 213, 92, 199
//
// A gauge line is Module!Gauge, x, y[, width[, height]]; width scales the gauge
// (default: its nominal width), height defaults to keeping its proportions.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "bitmap.h"
#include "records.h"

namespace host {

struct PanelGauge {
    int number = 0;      // NN of gaugeNN; gauges are placed in rising order
    int line = 0;
    std::string module;  // as written, found like a scenario's module
    std::string gauge;   // empty: the module's first gauge
    gauge::PixelPoint at{};
    int width = 0;       // 0: the gauge's nominal width
    int height = 0;      // 0: in proportion to the width
};

struct PanelFile {
    std::string source;            // file name for messages
    std::filesystem::path folder;  // where modules are looked for first
    std::string window;            // the section's name, "Window00"
    std::string title;             // from [Window Titles], empty when none
    int width = 0, height = 0;     // 0: what holds every gauge
    Rgb background = 0;
    std::vector<PanelGauge> gauges;

    // "panel.cfg:12: " for messages about a line.
    std::string Where(int line) const { return source + ":" + std::to_string(line) + ": "; }
};

inline constexpr int kMaxPanelSide = 4096;
// The most gauges one panel holds, a panel file's or a scenario's.
inline constexpr std::size_t kMostGauges = 4096;

// Throws HostError "FILE:LINE: what is wrong" for the first line it cannot take.
PanelFile ParsePanelFile(const std::string& text, const std::string& source, const std::filesystem::path& folder);
PanelFile ReadPanelFile(const std::filesystem::path& file);

// Whether a command's argument names a panel file rather than a module or scenario.
bool LooksLikePanelFile(const std::filesystem::path& file);

}  // namespace host
