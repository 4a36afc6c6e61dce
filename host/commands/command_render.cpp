/*
 * Renders one gauge, or one window of a panel file, into a PNG picture. The arguments are all read
 * first; then the panel is prepared in an order that matters: night and failures, the model's
 * start, the settings, and only then the gauges, because installing may read variables. Frames and
 * clicks run on the placed gauges, after which the picture is composed, cropped, enlarged and
 * written. The panel, the clock and the sound device are shared by all the frames, so state
 * carries over from one to the next.
 */
#include <iostream>
#include <optional>

#include "command_line.h"
#include "direct_sound_device.h"
#include "frame_runner.h"
#include "host_error.h"
#include "module_finder.h"
#include "numbers.h"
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
    "usage: gauge-host render MODULE|PANEL.cfg [--window N] [--allow-missing] [--set KEY=VALUE]... [--click X,Y]...\n"
    "                          [--frames N] [--model] [--night] [--fail KEY]... [--crop X,Y,W,H] [--zoom N] -o FILE.png\n"
    "\n"
    "Places the module's gauge alone, or the gauges of one window of a panel file\n"
    "on its picture, sets the variables, runs one frame, makes the clicks (in gauge\n"
    "or panel pixels, each followed by a frame), runs N more frames (default 0) and\n"
    "writes the picture as a PNG file. Exits 1 when a module is refused, 3 when\n"
    "module code crashed (the message names the module, gauge and routine).\n"
    "\n"
    "  --window N         the panel's window N, as in [WindowNN] (default: its first)\n"
    "  --allow-missing    draw a gauge whose module is missing or cannot be loaded as a\n"
    "                     labelled placeholder (and a window whose picture cannot be read\n"
    "                     without it), instead of stopping\n"
    "  --model            run the simulator model (its starting values, then the --set ones)\n"
    "  --set KEY=VALUE    set a variable before any gauge installs: KEY a token (decimal or\n"
    "                     0x hex) or a registered named variable, VALUE a number or\n"
    "                     bcd:FIGURE for a raw 32-bit figure (24=bcd:0x1130 tunes VOR1 to 111.30)\n"
    "  --click X,Y        click at a point of the gauge\n"
    "  --night            the cockpit at night: what is not lit is dimmed\n"
    "  --fail KEY         fail a failure key (1: the instruments' electrical power)\n"
    "  --crop X,Y,W,H     write only that box of the picture (panel pixels)\n"
    "  --zoom N           write each pixel N times each way (1 to 8; default 1)\n"
    "  --module-dir DIR   look for the module in DIR as well\n";

// The part of the picture inside `box`, each pixel shown `zoom` times each way.
Canvas Framed(const Canvas& picture, const Rect& box, int zoom) {
    // The whole-number division repeats each source pixel zoom times. A box at (10, 20) of 4 x 3
    // pixels with zoom 2 gives an 8 x 6 canvas, where pixel (5, 3) comes from (10 + 5 / 2, 20 + 3
    // / 2) = (12, 21). The box must lie inside the picture, which the caller checks first.
    Canvas framed(box.width * zoom, box.height * zoom);
    for (int y = 0; y < framed.height; ++y)
        for (int x = 0; x < framed.width; ++x) framed.At(x, y) = picture.At(box.x + x / zoom, box.y + y / zoom);
    return framed;
}

// Cuts at the first separator and leaves later ones in the second part, which lets a caller split
// a longer list by calling it again. An empty part is passed on as it is, for the code that reads
// the value to judge.
std::pair<std::string, std::string> Split(const std::string& text, char separator, const char* option) {
    const auto at = text.find(separator);
    if (at == std::string::npos) throw UsageError{std::string(option) + " takes A" + separator + "B, not '" + text + "'"};
    return {text.substr(0, at), text.substr(at + 1)};
}

inline constexpr WholeRange kRenderZooms{1, 8};

}  // namespace

int RenderCommand(const Arguments& args) {
    CommonOptions common;
    std::string module_name, output;
    std::vector<std::pair<std::string, std::string>> settings;  // KEY, VALUE: read once the model has registered its names
    std::vector<std::pair<int, int>> clicks;
    int frames = 0;
    bool model = false;
    bool night = false;
    bool allow_missing = false;
    std::optional<int> window;
    std::vector<std::uint32_t> failed;
    std::optional<Rect> crop;
    int zoom = 1;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Moves i on to the value through the reference it captures, so an option's branch calls
        // it just once.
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
        } else if (arg == "--night") {
            night = true;
        } else if (arg == "--allow-missing") {
            allow_missing = true;
        } else if (arg == "--window") {
            window = static_cast<int>(WholeOption(args, i, {0, kLastWindowNumber}));
        } else if (arg == "--fail") {
            // Starts at 1, so key 0 is refused.
            failed.push_back(static_cast<std::uint32_t>(WholeOption(args, i, {1, kAny32Bits.high})));
        } else if (arg == "--crop") {
            const std::string& text = value();
            // Peels one number off the front at a time: "10,20,64,48" gives 10 and "20,64,48",
            // then 20 and "64,48", then 64 and 48. Fewer than four numbers make one of the splits
            // throw.
            const auto [x, rest] = Split(text, ',', "--crop");
            const auto [y, size] = Split(rest, ',', "--crop");
            const auto [width, height] = Split(size, ',', "--crop");
            // The corner may be 0 but the sides are at least 1, so the box is never empty. Whether
            // it fits is not known until the picture exists.
            crop = Rect{static_cast<int>(WholeOf("--crop", x, {0, kMostPictureSide})), static_cast<int>(WholeOf("--crop", y, {0, kMostPictureSide})),
                        static_cast<int>(WholeOf("--crop", width, {1, kMostPictureSide})),
                        static_cast<int>(WholeOf("--crop", height, {1, kMostPictureSide}))};
        } else if (arg == "--zoom") {
            zoom = static_cast<int>(WholeOption(args, i, kRenderZooms));
        } else if (arg == "-o" || arg == "--output") {
            output = OutputFileOption(args, i, kPngPicture);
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
    const bool panel_file = LooksLikePanelFile(module_name);
    // Both options act on a panel file's window, so they are refused for a lone module instead of
    // being ignored.
    if (!panel_file && (window || allow_missing)) throw UsageError{"render: --window and --allow-missing are for a panel file"};

    const ModuleFinder finder = FinderFor(common);
    PanelHost panel{DrawGauge};
    panel.SetNight(night);
    for (const std::uint32_t key : failed) panel.Fail(key);
    // Stays empty without --model, and the frames then run with no model.
    std::optional<SimModel> sim;
    if (model) {
        sim.emplace(panel);
        // Started ahead of the settings below, so that the names it registers can be used as keys
        // and a setting replaces the model's starting value.
        sim->Start();
    }
    // Before any gauge installs: some read their variables only then.
    for (const auto& [key, number] : settings) {
        // Settings are applied in the order given, so a later one for the same variable comes
        // after the earlier. One that cannot be read stops the command before any module is
        // loaded.
        std::string error;
        const auto setting = ReadVariableSetting(panel.Variables(), key, number, error);
        if (!setting) throw UsageError{"--set " + key + "=" + number + ": " + error};
        ApplyVariableSetting(panel.Variables(), *setting);
    }
    VirtualClock clock;
    DirectSoundDevice sound;
    FrameRunner frames_of(panel, clock, &sound);
    const auto frame = [&] { frames_of.Run(sim ? &*sim : nullptr); };
    std::optional<PanelFile> file;
    PanelLayout layout;
    // Set only when a lone module is placed; further down, null means that the picture is composed
    // from the panel's window.
    GaugePlacement* gauge = nullptr;
    if (panel_file) {
        file = ReadPanelFile(module_name);
        for (const std::string& warning : file->warnings) std::cerr << "gauge-host: warning: " << warning << "\n";
        try {
            // Places one window: the number asked for, or the file's first when none was.
            layout = PlacePanel(panel, *file, finder, {.window = file->WindowOrFirst(window).number, .allow_missing = allow_missing, .load = {}});
        } catch (const PanelPartMissing& missing) {
            // Passed on as a host error whose text is made with the name of the option that would
            // let the run continue.
            throw HostError(WithoutMissingPart(missing, "--allow-missing"));
        }
        const WindowLayout& shown = layout.windows.front();
        std::cout << "window " << shown.Describe() << "\n";
        if (const auto missing = layout.Missing(); !missing.empty()) {
            std::cout << CountText(static_cast<std::int64_t>(missing.size()), "gauge shown as a placeholder", "gauges shown as placeholders") << ":\n";
            for (const std::string& line : missing) std::cout << "  " << line << "\n";
        }
    } else {
        // Placed at the origin under an empty name, so click positions count from the gauge's own
        // corner.
        gauge = &panel.Place(panel.Load(finder.Find(module_name, ".")), "", {0, 0});
    }
    // One frame runs before the first click, so a click meets gauges that have already been
    // updated. Two clicks and --frames 10 make 1 + 2 + 10 = 13 frames in all.
    frame();
    for (const auto& [x, y] : clicks) {
        panel.Click(x, y);
        frame();
    }
    for (int i = 0; i < frames; ++i) frame();
    Canvas picture = gauge ? GaugeAlone(*gauge) : ComposePanel(panel.Placements(), layout.windows.front().Scene(), panel.Conditions());
    // Without --crop the box is the whole picture, so the check below passes and zoom alone can
    // use the same path.
    const Rect box = crop.value_or(Rect{0, 0, picture.width, picture.height});
    // Left until now because the picture's size is known only once it is composed. A box may end
    // exactly on the edge: x 600 and width 40 fit a picture 640 wide, x 601 does not. A box that
    // does not fit stops the command before the file is written.
    if (box.x + box.width > picture.width || box.y + box.height > picture.height)
        throw UsageError{"--crop: the box ends at (" + std::to_string(box.x + box.width) + ", " + std::to_string(box.y + box.height) +
                         "), outside the " + std::to_string(picture.width) + " x " + std::to_string(picture.height) + " picture"};
    if (crop || zoom > 1) picture = Framed(picture, box, zoom);
    WritePng(picture, output);
    // The size printed is that of the file, after crop and zoom: a 64 x 48 box at zoom 3 is
    // reported as 192 x 144.
    std::cout << "wrote " << output << " (" << picture.width << " x " << picture.height << ")\n";
    return 0;
}

}  // namespace host
