#include <iostream>
#include <optional>

#include "command_line.h"
#include "direct_sound_device.h"
#include "frame_runner.h"
#include "host_error.h"
#include "module_finder.h"
#include "panel_host.h"
#include "panel_loader.h"
#include "png_writer.h"
#include "renderer.h"
#include "sim_model.h"
#include "variable_setting.h"
#include "virtual_clock.h"

namespace host {
namespace {

constexpr const char* kRenderUsage =
    "usage: gauge-host render MODULE|PANEL.cfg [--set KEY=VALUE]... [--click X,Y]... [--frames N] [--model] -o FILE.png\n"
    "\n"
    "Places the module's gauge alone, or every gauge of a panel file, sets the\n"
    "variables, runs one frame, makes the clicks (in gauge or panel coordinates,\n"
    "each followed by a frame), runs N more frames (default 0) and writes the\n"
    "picture as a PNG file. Exits 1 when a module is refused, 3 when module code\n"
    "crashed (the message names the module, gauge and routine).\n"
    "\n"
    "  --model            run the simulator model (its starting values, then the --set ones)\n"
    "  --set KEY=VALUE    set a variable before any gauge installs: KEY a token (decimal or\n"
    "                     0x hex) or a registered named variable, VALUE a number or\n"
    "                     bcd:FIGURE for a raw 32-bit figure (24=bcd:0x1130 tunes VOR1 to 111.30)\n"
    "  --click X,Y        click at a point of the gauge\n"
    "  --module-dir DIR   look for the module in DIR as well\n";

std::pair<std::string, std::string> Split(const std::string& text, char separator, const char* option) {
    const auto at = text.find(separator);
    if (at == std::string::npos) throw UsageError{std::string(option) + " takes A" + separator + "B, not '" + text + "'"};
    return {text.substr(0, at), text.substr(at + 1)};
}

}  // namespace

int RenderCommand(const Arguments& args) {
    CommonOptions common;
    std::string module_name, output;
    std::vector<std::pair<std::string, std::string>> settings;  // KEY, VALUE: read once the model has registered its names
    std::vector<std::pair<int, int>> clicks;
    int frames = 0;
    bool model = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const auto value = [&]() -> const std::string& { return OptionValue(args, i, "a value"); };
        if (arg == "--help" || arg == "-h") {
            std::cout << kRenderUsage;
            return 0;
        }
        if (TakeCommonOption(args, i, common)) continue;
        if (arg == "--set") {
            settings.push_back(Split(value(), '=', "--set"));
        } else if (arg == "--click") {
            const auto [x, y] = Split(value(), ',', "--click");
            clicks.emplace_back(static_cast<int>(WholeOf("--click", x, kAnyWhole)), static_cast<int>(WholeOf("--click", y, kAnyWhole)));
        } else if (arg == "--frames") {
            frames = static_cast<int>(WholeOption(args, i, {0, kMostFramesAtOnce}));
        } else if (arg == "--model") {
            model = true;
        } else if (arg == "-o" || arg == "--output") {
            output = value();
        } else if (!arg.empty() && arg[0] == '-') {
            throw UsageError{"render: unknown option '" + arg + "'"};
        } else if (module_name.empty()) {
            module_name = arg;
        } else {
            throw UsageError{"render takes one module"};
        }
    }
    if (module_name.empty()) throw UsageError{"render needs a module"};
    if (output.empty()) throw UsageError{"render needs -o FILE.png"};

    const ModuleFinder finder = FinderFor(common);
    PanelHost panel{DrawGauge};
    std::optional<SimModel> sim;
    if (model) {
        sim.emplace(panel);
        sim->Start();
    }
    // Before any gauge installs: some read their variables only then.
    for (const auto& [key, number] : settings) {
        std::string error;
        const auto setting = ReadVariableSetting(panel.Variables(), key, number, error);
        if (!setting) throw UsageError{"--set " + key + "=" + number + ": " + error};
        ApplyVariableSetting(panel.Variables(), *setting);
    }
    VirtualClock clock;
    DirectSoundDevice sound;
    FrameRunner frames_of(panel, clock, &sound);
    const auto frame = [&] { frames_of.Run(sim ? &*sim : nullptr); };
    std::optional<PanelFile> panel_file;
    PanelLayout layout;
    GaugePlacement* gauge = nullptr;
    if (LooksLikePanelFile(module_name)) {
        panel_file = ReadPanelFile(module_name);
        layout = PlacePanel(panel, *panel_file, finder);
    } else {
        gauge = &panel.Place(panel.Load(finder.Find(module_name, ".")), "", {0, 0});
    }
    frame();
    for (const auto& [x, y] : clicks) {
        panel.Click(x, y);
        frame();
    }
    for (int i = 0; i < frames; ++i) frame();
    const Canvas picture = gauge ? gauge->picture : ComposePanel(panel.Placements(), layout.size.width, layout.size.height, panel_file->background);
    WritePng(picture, output);
    std::cout << "wrote " << output << " (" << picture.width << " x " << picture.height << ")\n";
    return 0;
}

}  // namespace host
