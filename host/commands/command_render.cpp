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

namespace host {
namespace {

constexpr const char* kRenderUsage =
    "usage: gauge-host render MODULE|PANEL.cfg [--set TOKEN=VALUE]... [--click X,Y]... [--frames N] [--model] -o FILE.png\n"
    "\n"
    "Places the module's gauge alone, or every gauge of a panel file, sets the\n"
    "variables, runs one frame, makes the clicks (in gauge or panel coordinates,\n"
    "each followed by a frame), runs N more frames (default 0) and writes the\n"
    "picture as a PNG file. Exits 1 when a module is refused, 3 when module code\n"
    "crashed (the message names the module, gauge and routine).\n"
    "\n"
    "  --model            run the simulator model (its starting values, then the --set ones)\n"
    "  --set TOKEN=VALUE  set a variable before the gauge is placed (TOKEN decimal or 0x hex)\n"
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
    std::vector<std::pair<std::uint32_t, double>> settings;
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
            const auto [token, number] = Split(value(), '=', "--set");
            settings.emplace_back(static_cast<std::uint32_t>(WholeOf("--set", token, kAny32Bits)), NumberOf("--set", number));
        } else if (arg == "--click") {
            const auto [x, y] = Split(value(), ',', "--click");
            clicks.emplace_back(static_cast<int>(WholeOf("--click", x, kAnyWhole)), static_cast<int>(WholeOf("--click", y, kAnyWhole)));
        } else if (arg == "--frames") {
            frames = static_cast<int>(WholeOption(args, i, {0, kAnyWhole.high}));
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
    for (const auto& [token, number] : settings) panel.Variables().SetFloat(token, number);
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
