// gauge-host view: the panel in a window, live.
#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>

#include "command_line.h"
#include "direct_sound_device.h"
#include "frame_pacer.h"
#include "host_error.h"
#include "live_feed.h"
#include "live_panel.h"
#include "host_window.h"
#include "module_check.h"
#include "module_finder.h"
#include "renderer.h"
#include "sdl_audio.h"
#include "sdl_cursors.h"
#include "sound_choice.h"
#include "sim_model.h"
#include "viewer_screen.h"
#include "virtual_clock.h"

namespace host {
namespace {

constexpr const char* kViewUsage =
    "usage: gauge-host view PANEL.cfg [OPTIONS]\n"
    "\n"
    "Opens a window showing the panel's gauges working: a virtual clock steps them\n"
    "at a steady rate, clicks go to the mouse area under the pointer, and the\n"
    "simulator model flies a profile behind them. Every window of the panel file\n"
    "can be shown, one at a time; a gauge whose module is missing or cannot be\n"
    "loaded shows as a labelled placeholder. Module files that are rebuilt, and the\n"
    "panel file and its pictures when they are edited, are loaded again while it\n"
    "runs, keeping the variables; an edit that cannot be read keeps the panel as\n"
    "it was and says why.\n"
    "\n"
    "  --rate N           frames a second of virtual time (default %RATE%)\n"
    "  --zoom N           window pixels per panel pixel (default 2)\n"
    "  --no-model         no simulator model: variables change only by hand or feed\n"
    "  --profile FILE     fly this profile (lines SECONDS ALTITUDE GROUND, metres)\n"
    "  --feed udp:PORT    take TOKEN=VALUE lines on this UDP port (udp:ADDRESS:PORT\n"
    "                     to listen elsewhere than the loopback)\n"
    "  --record FILE      append a scenario line for every click to FILE (and print it)\n"
    "  --outlines         start with the mouse areas outlined\n"
    "  --no-sidebar       the panel alone\n"
    "  --frames N         quit after N frames\n"
    "  --module-dir DIR   look for modules in DIR as well\n"
    "\n"
    "Keys: up/down pick a variable, left/right step it (shift: ten steps), enter\n"
    "types a value; pgup/pgdn altitude; p flight (profile, hold, manual), r restart,\n"
    "u units, space pause, [ ] speed; tab or w the next window (shift: the one\n"
    "before), l lights (day, night); o outline areas, c record clicks, v and e\n"
    "show or hide the variables and the event log, h help, s screenshot, q or esc quit.\n"
    "The side bar's buttons also fail and repair each failure key the gauges name.\n";

struct ViewArguments {
    CommonOptions common;
    std::string panel;
    ViewerOptions viewer;
    double rate = kDefaultRate;
    bool model = true;
    std::string profile;
    std::string feed;
    long long frames = -1;
};

std::optional<ViewArguments> Parse(const Arguments& args) {
    ViewArguments parsed;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const auto text = [&]() -> const std::string& { return OptionValue(args, i, "a value"); };
        if (arg == "--help" || arg == "-h") {
            std::cout << WithDefaultRate(kViewUsage);
            return std::nullopt;
        }
        if (TakeCommonOption(args, i, parsed.common)) continue;
        if (arg == "--rate") parsed.rate = NumberOption(args, i, kLowestRate, kHighestRate);
        else if (arg == "--zoom") parsed.viewer.zoom = static_cast<int>(WholeOption(args, i, kZooms));
        else if (arg == "--no-model") parsed.model = false;
        else if (arg == "--profile") parsed.profile = text();
        else if (arg == "--feed") parsed.feed = text();
        else if (arg == "--record") parsed.viewer.record_file = text(), parsed.viewer.record_clicks = true;
        else if (arg == "--outlines") parsed.viewer.outlines = true;
        else if (arg == "--no-sidebar") parsed.viewer.sidebar = false;
        else if (arg == "--frames") parsed.frames = WholeOption(args, i, {0, kMostFramesAtOnce});
        else if (!arg.empty() && arg[0] == '-') throw UsageError{"view: unknown option '" + arg + "'"};
        else if (parsed.panel.empty()) parsed.panel = arg;
        else throw UsageError{"view takes one panel file"};
    }
    if (parsed.panel.empty()) throw UsageError{"view needs a panel file"};
    if (!parsed.model && !parsed.profile.empty()) throw UsageError{"--profile needs the model (leave out --no-model)"};
    return parsed;
}

ViewerKey KeyOf(SDL_Keycode key, char& c) {
    c = 0;
    switch (key) {
        case SDLK_UP: return ViewerKey::kUp;
        case SDLK_DOWN: return ViewerKey::kDown;
        case SDLK_LEFT: return ViewerKey::kLeft;
        case SDLK_RIGHT: return ViewerKey::kRight;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return ViewerKey::kEnter;
        case SDLK_ESCAPE: return ViewerKey::kEscape;
        case SDLK_BACKSPACE: return ViewerKey::kBackspace;
        case SDLK_PAGEUP: return ViewerKey::kPageUp;
        case SDLK_PAGEDOWN: return ViewerKey::kPageDown;
        case SDLK_TAB: return ViewerKey::kTab;
        case SDLK_KP_PLUS: c = '+'; return ViewerKey::kChar;
        case SDLK_KP_MINUS: c = '-'; return ViewerKey::kChar;
        case SDLK_KP_PERIOD: c = '.'; return ViewerKey::kChar;
        default: break;
    }
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) c = static_cast<char>('1' + (key - SDLK_KP_1));
    else if (key == SDLK_KP_0) c = '0';
    else if (key >= 32 && key < 127) c = static_cast<char>(key);
    return ViewerKey::kChar;
}

struct SdlSession {
    SdlSession() {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
            throw HostError(std::string("cannot open a window (") + SDL_GetError() + "); without a display, 'gauge-host run' flies a panel headless");
        // SDL falls back on a window nobody sees; that is only wanted when asked for.
        const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        if ((driver == "offscreen" || driver == "dummy") && std::getenv("SDL_VIDEODRIVER") == nullptr) {
            SDL_Quit();
            throw HostError("no display to open a window on (set DISPLAY); without one, 'gauge-host run' flies a panel headless");
        }
        audio = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        if (!audio) std::cerr << "gauge-host: warning: no sound (" << SDL_GetError() << ")\n";
    }
    ~SdlSession() { SDL_Quit(); }
    bool audio = false;
};

struct SdlDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};

}  // namespace

int ViewCommand(const Arguments& args) {
    const std::optional<ViewArguments> parsed = Parse(args);
    if (!parsed) return 0;
    const ViewArguments& a = *parsed;

    const ModuleFinder finder = FinderFor(a.common);
    PanelFile panel_file = ReadPanelFile(a.panel);
    std::unique_ptr<LiveFeed> feed;
    if (!a.feed.empty()) feed = std::make_unique<LiveFeed>(ParseFeedAddress(a.feed));

    SdlSession sdl;
    PanelHost host{DrawGauge};
    // The light switches find the simulator's main window by class and title, and play their click through DirectSound.
    host.SetHostWindow(HostWindowKind::kSimulator98);
    SdlAudio audio(sdl.audio);
    const SoundChoice sound(audio);
    DirectSoundDevice sound_device;
    VirtualClock clock(a.rate);
    std::unique_ptr<SimModel> model;
    if (a.model) {
        model = std::make_unique<SimModel>(host);
        if (!a.profile.empty()) model->SetProfile(ReadFlightProfile(a.profile));
        model->Start();  // before the gauges install: they find the named variables and the tuned receivers
    }
    LivePanel panel(host, std::move(panel_file), finder);
    // A rebuilt module is checked in a child process before it is swapped in: one
    // that is broken, or crashes the check, leaves the last good build running.
    panel.vet = [](const std::filesystem::path& copy) { return check::FaultLines(check::CheckModule(copy, std::chrono::seconds(10))); };
    panel.Load();
    ViewerScreen screen(host, panel, clock, &sound_device, model.get(), feed.get(), a.viewer);
    screen.on_output = [](const std::string& line) { std::cout << line << std::endl; };

    const gauge::PixelSize size = screen.WindowSize();
    try {
        CheckPictureSize(size.width, size.height);
    } catch (const HostError& error) {
        throw HostError("the window for " + a.panel + " at --zoom " + std::to_string(a.viewer.zoom) + ": " + error.what());
    }
    const std::string title = "gauge-host view: " + std::filesystem::path(a.panel).filename().string();
    std::unique_ptr<SDL_Window, SdlDeleter> window(
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, size.width, size.height, SDL_WINDOW_SHOWN));
    if (!window) throw HostError(std::string("cannot open a window (") + SDL_GetError() + ")");
    std::unique_ptr<SDL_Renderer, SdlDeleter> renderer(SDL_CreateRenderer(window.get(), -1, 0));
    if (!renderer) renderer.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE));
    if (!renderer) throw HostError(std::string("cannot draw into the window (") + SDL_GetError() + ")");
    // The texture is the screen's size; a panel file edited to other sizes makes both anew.
    gauge::PixelSize texture_size{};
    std::unique_ptr<SDL_Texture, SdlDeleter> texture;
    const auto fit = [&](gauge::PixelSize wanted) {
        if (texture && wanted.width == texture_size.width && wanted.height == texture_size.height) return;
        if (texture) SDL_SetWindowSize(window.get(), wanted.width, wanted.height);
        texture.reset(SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, wanted.width, wanted.height));
        if (!texture) throw HostError(std::string("cannot draw into the window (") + SDL_GetError() + ")");
        texture_size = wanted;
    };
    fit(size);
    SdlCursors cursors;

    std::size_t placed = 0, named = 0;
    for (const WindowLayout& shown : panel.Layout().windows)
        for (const auto& gauge : shown.gauges) placed += gauge.placement != nullptr, ++named;
    std::cout << "view " << a.panel << ": " << panel.Layout().windows.size() << " window(s), " << placed << " of " << named << " gauges placed, window "
              << size.width << " x " << size.height << ", " << clock.Rate() << " frames a second" << std::endl;
    for (const WindowLayout& shown : panel.Layout().windows) std::cout << "  " << shown.Describe() << std::endl;
    for (const std::string& line : panel.LoadReport()) std::cout << "  " << line << std::endl;
    std::cout << "host window " << Describe(host.Window().Kind()) << "; sound "
              << (audio.DeviceOpen() ? std::string("through SDL audio (") + SDL_GetCurrentAudioDriver() + ", " + std::to_string(audio.Rate()) + " Hz)"
                                     : std::string("off"))
              << std::endl;
    if (feed)
        std::cout << "feed listening on " << feed->Describe() << ", receive buffer " << feed->ReceiveBuffer() << " bytes"
                  << (feed->CountsDrops() ? "" : " (this system does not tell of datagrams it drops)") << std::endl;

    FramePacer pacer(clock);
    const double ticks_per_second = static_cast<double>(SDL_GetPerformanceFrequency());
    const Uint64 started = SDL_GetPerformanceCounter();
    Uint64 last = started;
    double since_check = 0.0;
    bool dirty = true;
    screen.Frame();
    while (!screen.QuitRequested()) {
        SDL_Event event;
        const int wait_ms = static_cast<int>(pacer.UntilNextFrame() * 1000.0) + 1;
        if (SDL_WaitEventTimeout(&event, wait_ms)) {
            do {
                switch (event.type) {
                    case SDL_QUIT: screen.Key(ViewerKey::kChar, 'q'); break;
                    case SDL_KEYDOWN: {
                        char c = 0;
                        const ViewerKey key = KeyOf(event.key.keysym.sym, c);
                        if (key != ViewerKey::kChar || c != 0) screen.Key(key, c, (event.key.keysym.mod & KMOD_SHIFT) != 0);
                        dirty = true;
                        break;
                    }
                    case SDL_MOUSEBUTTONDOWN:
                        if (event.button.button == SDL_BUTTON_LEFT) screen.MouseDown(event.button.x, event.button.y);
                        dirty = true;
                        break;
                    case SDL_MOUSEMOTION: cursors.Show(screen.CursorAt(event.motion.x, event.motion.y)); break;
                    case SDL_WINDOWEVENT: dirty = true; break;
                    default: break;
                }
            } while (SDL_PollEvent(&event));
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        const double elapsed = static_cast<double>(now - last) / ticks_per_second;
        last = now;
        for (int due = pacer.Take(elapsed); due > 0; --due) {
            screen.Frame();
            dirty = true;
        }
        since_check += elapsed;
        if (since_check >= 0.5) {
            since_check = 0.0;
            screen.CheckFiles();
        }
        if (dirty) {
            const Canvas picture = screen.Render();
            fit({picture.width, picture.height});
            SDL_UpdateTexture(texture.get(), nullptr, picture.pixels.data(), picture.width * 4);
            SDL_RenderClear(renderer.get());
            SDL_RenderCopy(renderer.get(), texture.get(), nullptr, nullptr);
            SDL_RenderPresent(renderer.get());
            dirty = false;
        }
        if (a.frames >= 0 && pacer.FramesDue() >= a.frames) break;
    }
    const double seconds = static_cast<double>(SDL_GetPerformanceCounter() - started) / ticks_per_second;
    const auto tenths = [](double value) { return NumberText(std::round(value * 10) / 10); };
    std::cout << "view closed after " << pacer.FramesDue() << " frames in " << tenths(seconds) << " s ("
              << tenths(seconds > 0 ? static_cast<double>(pacer.FramesDue()) / seconds : 0.0) << " a second)" << std::endl;
    if (feed) {
        const FeedCounts& counts = feed->Counts();
        std::cout << "feed: " << counts.datagrams << " datagrams, " << counts.lines << " lines taken, " << counts.malformed << " refused, "
                  << counts.dropped << " dropped by the system, " << counts.held_over << " polls left some waiting, " << counts.made
                  << " variables made" << std::endl;
    }
    return 0;
}

}  // namespace host
