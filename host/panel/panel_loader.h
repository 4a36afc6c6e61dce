// Puts a panel file's windows on a panel host: each window's picture, and its
// gauges at their positions and drawn sizes, mapped from the window's
// coordinates (size_mm) onto its picture.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host_error.h"
#include "panel_file.h"
#include "panel_host.h"
#include "panel_scene.h"

namespace host {

class ModuleFinder;

struct PanelLoadOptions {
    // Only the window of this number; every window when empty.
    std::optional<int> window;
    // Off: the first gauge that cannot be placed (its module missing or
    // refused) or picture that cannot be read stops the load with an error. On:
    // such a gauge is shown as a placeholder, such a window without its picture.
    bool allow_missing = false;
    // How a found module file is loaded (the viewer loads private copies); empty: the file itself.
    std::function<LoadedModule&(const std::filesystem::path&)> load;
};

// What stops a load that does not allow missing parts: a gauge that cannot be
// placed, or a window picture that cannot be read. The command that loaded
// the panel tells how it would show the panel without it.
struct PanelPartMissing : HostError {
    PanelPartMissing(const std::string& what, bool is_picture) : HostError(what), picture(is_picture) {}
    bool picture;
};

// The message, and how `option` would show the panel without the part:
// "...; --allow-missing draws such a gauge as a placeholder".
std::string WithoutMissingPart(const PanelPartMissing& missing, const std::string& option);

// How a window's coordinates land on its pixels: size_mm onto the picture.
struct WindowScale {
    double x = 1.0, y = 1.0;  // pixels per unit

    int X(int units) const;
    int Y(int units) const;
    gauge::PixelPoint At(gauge::PixelPoint units) const { return {X(units.x), Y(units.y)}; }
};

struct PlacedPanelGauge {
    const PanelGauge* line = nullptr;
    GaugePlacement* placement = nullptr;  // NULL when the gauge could not be placed
    std::filesystem::path module_file;    // the file the panel names, as found
    std::string problem;                  // why it could not be placed
};

// The size a placeholder takes where a gauge line gives no width.
inline constexpr int kPlaceholderSide = 64;

struct WindowLayout {
    const PanelWindow* window = nullptr;
    std::optional<Bitmap> picture;      // the window's canvas, when it names one that could be read
    std::filesystem::path picture_file;
    std::string picture_problem;        // why a named picture does not show
    WindowScale scale;
    gauge::PixelSize size{};  // the picture's; else size_mm; else what holds every gauge
    std::vector<PlacedPanelGauge> gauges;

    // What the window shows under its gauges, placeholders included; it points into this layout.
    PanelScene Scene() const;
    std::vector<Placeholder> Placeholders() const;
    // The window's first line of a report: "Window01 "Radio stack": 200 x 120, file=radio.bmp size_mm=400,240 visible=1".
    std::string Describe() const;
};

struct PanelLayout {
    std::vector<WindowLayout> windows;  // in the file's order of numbers

    const WindowLayout* Find(int window) const;
    // Every gauge that could not be placed, once, each a line: "panel.cfg:14: gauge03: module Cessna.gau not found".
    std::vector<std::string> Missing() const;
};

// The size a panel shows a gauge at, in pixels, for a placement whose picture is known.
gauge::PixelSize PanelGaugeSize(const PanelGauge& line, const GaugePlacement& placement, const WindowScale& scale = {});

// Reads the windows' pictures and places their gauges in gaugeNN order,
// running each one's install and initialize. Errors name the panel file, the
// line and what is wrong.
PanelLayout PlacePanel(PanelHost& host, const PanelFile& panel, const ModuleFinder& finder, const PanelLoadOptions& options = {});

// Places one gauge line of a window; throws HostError naming the line.
GaugePlacement& PlacePanelGauge(PanelHost& host, const PanelFile& panel, const WindowLayout& window, const PanelGauge& line, LoadedModule& module);

// The picture file a window names, looked for beside the panel file as the
// simulator would on Windows: '\' for '/', and without regard to case.
std::filesystem::path FindPanelPicture(const PanelFile& panel, const PanelWindow& window);

}  // namespace host
