// Panel files: the aircraft panel configuration as the simulator reads it.
// Every [WindowNN] section is a window of the panel, with its title from
// [Window Titles]:
//
//   [Window Titles]
//   Window00=Main panel
//
//   [Window00]
//   file=panel.bmp                  ; the window's picture, beside this file
//   size_mm=420,152                 ; the space gauge positions are given in
//   background_color=40,44,48       ; where there is no picture
//   position=7                      ; where the simulator puts the window: kept and shown
//   gauge00=Gear!Zul_Gear_Handle, 10, 10
//   gauge01=Qarv.Lumo.Lights!Qarv.Lumo.Lights, 213, 92, 199
//
// A gauge line is Module!Gauge, x, y[, width[, height]]; width scales the gauge
// (default: its nominal width), height defaults to keeping its proportions.
// The files are written by hand: a byte-order mark, CRLF, tabs, any case of
// keys and section names, ';' and '//' comments, empty fields and the extra
// fields of later simulators are all read as the simulator reads them. What
// it would pass over (other sections, keys it does not know, a key or a
// window given twice) is a warning naming the line; only what cannot mean
// anything is an error.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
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
    gauge::PixelPoint at{};  // in the window's coordinates (size_mm)
    int width = 0;       // 0: the gauge's nominal width
    int height = 0;      // 0: in proportion to the width
    bool own_size = false;  // drawn at its picture's own size, whatever its nominal width (a gauge viewed alone)

    std::string Key() const;   // "gauge03"
    std::string Name() const;  // "Module!Gauge", or the module alone
};

// A key of a window section that places the window on the simulator's screen
// (position, visible, ident, zorder, ...): kept as written, to be shown.
struct WindowSetting {
    std::string key;  // in lower case
    std::string value;
    int line = 0;
};

struct PanelWindow {
    int number = 0;       // NN of [WindowNN]
    std::string section;  // as written, "Window00"
    int line = 0;         // where the section begins
    std::string title;    // from [Window Titles], empty when none
    std::string picture;  // file=, as written; empty when none
    int picture_line = 0;
    int width = 0, height = 0;  // size_mm; 0 where not given
    Rgb background = 0;
    std::vector<WindowSetting> settings;
    std::vector<PanelGauge> gauges;

    const WindowSetting* Setting(const std::string& key) const;
    bool Visible() const;  // visible=0 hides a window until the pilot calls it up
    // "Window01 "Radio stack"", for messages and lists.
    std::string Label() const;
    // "file=radio.bmp size_mm=200,120 position=2 visible=1 ident=RADIO": what the file says of it.
    std::string SettingsText() const;
};

struct PanelFile {
    std::string source;            // file name for messages
    std::filesystem::path folder;  // where modules and pictures are looked for first
    std::vector<PanelWindow> windows;  // in the order of their numbers
    std::vector<std::string> warnings; // "panel.cfg:12: unknown key 'foo' in [Window00]; passed over"
    bool from_file = true;  // false for a panel the host makes up (a gauge viewed alone): no file to follow, no line to name

    // "panel.cfg:12: " for messages about a line.
    std::string Where(int line) const { return from_file ? source + ":" + std::to_string(line) + ": " : source + ": "; }
    // "panel.cfg:18: gauge02: " for messages about a gauge line; nothing for a panel the host made up.
    std::string Where(const PanelGauge& gauge) const { return from_file ? Where(gauge.line) + gauge.Key() + ": " : std::string(); }
    const PanelWindow* FindWindow(int number) const;
    // The window numbered so; throws HostError naming the windows there are.
    const PanelWindow& Window(int number) const;
    // The same, or the file's first window when no number is given.
    const PanelWindow& WindowOrFirst(std::optional<int> number) const { return number ? Window(*number) : windows.front(); }
};

inline constexpr int kMaxPanelSide = 4096;
inline constexpr int kLastWindowNumber = 9999;  // the NN of [WindowNN] has at most four digits
// The most gauges one panel holds, a panel file's (every window's) or a scenario's.
inline constexpr std::size_t kMostGauges = 4096;

// Throws HostError "FILE:LINE: what is wrong" for the first line that cannot mean anything.
PanelFile ParsePanelFile(const std::string& text, const std::string& source, const std::filesystem::path& folder);
PanelFile ReadPanelFile(const std::filesystem::path& file);

// Whether a command's argument names a panel file rather than a module or scenario.
bool LooksLikePanelFile(const std::filesystem::path& file);

// A panel of one window that shows one gauge of a module alone, at its own
// size, at (0, 0), on black: the first gauge of the module unless named.
PanelFile GaugeAlonePanel(const std::filesystem::path& module, const std::string& gauge = {});

}  // namespace host
