// gauge-host view: the panel in a window, live.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>

#include "command_line.h"
#include "folder_picker.h"
#include "direct_sound_device.h"
#include "frame_pacer.h"
#include "host_error.h"
#include "live_feed.h"
#include "live_panel.h"
#include "panel_file.h"
#include "host_window.h"
#include "module_check.h"
#include "module_finder.h"
#include "numbers.h"
#include "renderer.h"
#include "sdl_audio.h"
#include "sdl_cursors.h"
#include "window_presenter.h"
#include "sound_choice.h"
#include "sim_model.h"
#include "viewer_screen.h"
#include "virtual_clock.h"

namespace host {
namespace {

// Parse passes this text through WithDefaultRate before printing it, so the %RATE% mark has to
// stay in it as written.
constexpr const char* kViewUsage =
    "usage: gauge-host view PANEL.cfg [OPTIONS]\n"
    "       gauge-host view MODULE [GAUGE] [OPTIONS]\n"
    "       gauge-host view FOLDER [OPTIONS]\n"
    "\n"
    "Opens a window showing gauges working: every window of a panel file, one at a\n"
    "time; one gauge of a module alone at its own size (the module's first gauge\n"
    "unless named); or, given a folder, the panel files and modules in it and the\n"
    "folders below, to pick one from. The window can be resized: the panel is\n"
    "zoomed to fill it, by whole window pixels per panel pixel. A virtual clock\n"
    "steps the gauges at a steady rate, clicks go to the mouse area under the\n"
    "pointer, and the simulator model flies a profile behind them. A gauge whose\n"
    "module is missing or cannot be loaded shows as a labelled placeholder. Module\n"
    "files that are rebuilt, and the panel file and its pictures when they are\n"
    "edited, are loaded again while it runs, keeping the variables; an edit that\n"
    "cannot be read keeps the panel as it was and says why.\n"
    "\n"
    "  --rate N           frames a second of virtual time (default %RATE%)\n"
    "  --zoom N           the window's first size: N window pixels per panel pixel\n"
    "                     (default 2 for a panel, as large as fits for a gauge)\n"
    "  --no-model         no simulator model: variables change only by hand or feed\n"
    "  --profile FILE     fly this profile (lines SECONDS ALTITUDE GROUND, metres)\n"
    "  --feed udp:PORT    take TOKEN=VALUE lines on this UDP port (udp:ADDRESS:PORT\n"
    "                     to listen elsewhere than the loopback)\n"
    "  --record FILE      record the session as a scenario into FILE (replacing it)\n"
    "                     and print its lines; 'gauge-host run FILE' replays it\n"
    "  --outlines         start with the mouse areas outlined\n"
    "  --no-sidebar       the panel alone\n"
    "  --frames N         quit after N frames\n"
    "  --module-dir DIR   look for modules in DIR as well\n"
    "\n"
    "Keys: up/down pick a variable, left/right step it (shift: ten steps), enter\n"
    "types a value; pgup/pgdn altitude; p flight (profile, hold, manual), r restart,\n"
    "u units; space pause, . one frame, b and f ten seconds back and on along the\n"
    "profile, [ ] speed; i inspect (point at the panel; a click holds the element,\n"
    "x records its check), k install every gauge again, c record the session; tab\n"
    "or w the next window (shift: the one before), l lights (day, night); o outline\n"
    "areas, v and e show or hide the variables and the event log, h help,\n"
    "s screenshot, q or esc quit. The side bar's buttons do the same, fail and\n"
    "repair each failure key the gauges name, and the profile's timeline flies it\n"
    "from where it is clicked or dragged to.\n";

// What view was given to show.
enum class Shown { kPanel, kModule, kFolder };

// What Parse hands to ViewCommand. An empty string stands for an option or name that was not
// given.
struct ViewArguments {
    CommonOptions common;
    std::string target;
    std::string gauge;  // of a module
    ViewerOptions viewer;
    double rate = kDefaultRate;
    bool model = true;
    std::string profile;
    std::string feed;
    // Negative means no limit. The loop tests the limit at the end of a pass, so 0 still draws the
    // first picture before it closes.
    long long frames = -1;
};

// Returns nothing once it has printed the help, which ViewCommand turns into exit code 0. Bad
// input throws UsageError, and main answers it with a pointer to this command's help.
std::optional<ViewArguments> Parse(const Arguments& args) {
    ViewArguments parsed;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Called only inside the branch of an option that takes a value, so a flag such as
        // --outlines never asks for one.
        const auto text = [&]() -> const std::string& { return OptionValue(args, i, "a value"); };
        if (arg == "--help" || arg == "-h") {
            std::cout << WithDefaultRate(kViewUsage);
            return std::nullopt;
        }
        // The common options are tried first; otherwise the dash test at the end of the chain
        // below would refuse them as unknown.
        if (TakeCommonOption(args, i, parsed.common)) continue;
        // The order of this chain matters: the dash test follows every known option, and what
        // passes it is a name. The first name is the target and the second the gauge, which a
        // panel file does not take. 'view MODULE A B' therefore fails at B, with target and gauge
        // both filled.
        if (arg == "--rate") parsed.rate = NumberOption(args, i, kLowestRate, kHighestRate);
        else if (arg == "--zoom") parsed.viewer.zoom = static_cast<int>(WholeOption(args, i, kZooms));
        else if (arg == "--no-model") parsed.model = false;
        else if (arg == "--profile") parsed.profile = text();
        else if (arg == "--feed") parsed.feed = text();
        else if (arg == "--record") parsed.viewer.record_file = text();
        else if (arg == "--outlines") parsed.viewer.outlines = true;
        else if (arg == "--no-sidebar") parsed.viewer.sidebar = false;
        else if (arg == "--frames") parsed.frames = WholeOption(args, i, {0, kMostFramesAtOnce});
        else if (!arg.empty() && arg[0] == '-') throw UsageError{"view: unknown option '" + arg + "'"};
        else if (parsed.target.empty()) parsed.target = arg;
        else if (parsed.gauge.empty() && !LooksLikePanelFile(parsed.target)) parsed.gauge = arg;
        else throw UsageError{"view takes one panel file, module (and gauge) or folder"};
    }
    // These checks wait for the end of the loop because options come in any order: --no-model may
    // follow --profile.
    if (parsed.target.empty()) throw UsageError{"view needs a panel file, a module or a folder"};
    if (!parsed.model && !parsed.profile.empty()) throw UsageError{"--profile needs the model (leave out --no-model)"};
    // The path goes to the viewer as well; ViewCommand itself reads the file into the model.
    parsed.viewer.profile_file = parsed.profile;
    return parsed;
}

// The folder test comes first, so a folder named like a panel file still counts as a folder. With
// the error_code overload, a path that does not exist is simply no folder instead of an exception.
// Module is what remains, which lets a bare module name through to the finder.
Shown KindOf(const std::filesystem::path& target) {
    std::error_code error;
    if (std::filesystem::is_directory(target, error)) return Shown::kFolder;
    return LooksLikePanelFile(target) ? Shown::kPanel : Shown::kModule;
}

// Translates an SDL key for the screen and the picker. The character c is set only along with
// kChar, and kChar with c at 0 means a key that neither has a name here nor types anything.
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
        case SDLK_HOME: return ViewerKey::kHome;
        case SDLK_END: return ViewerKey::kEnd;
        case SDLK_TAB: return ViewerKey::kTab;
        // SDL's keypad codes lie outside the ASCII range tested below, so these signs are mapped
        // by hand to what the main keys give.
        case SDLK_KP_PLUS: c = '+'; return ViewerKey::kChar;
        case SDLK_KP_MINUS: c = '-'; return ViewerKey::kChar;
        case SDLK_KP_PERIOD: c = '.'; return ViewerKey::kChar;
        default: break;
    }
    // SDL numbers the keypad 1 to 9 in a row and puts 0 after 9, hence the separate case for 0.
    // SDLK_KP_3 gives '1' + 2, which is '3'. For printable ASCII, 32 to 126, SDL's key code is the
    // character itself, unshifted: the letter keys arrive in lower case.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) c = static_cast<char>('1' + (key - SDLK_KP_1));
    else if (key == SDLK_KP_0) c = '0';
    else if (key >= 32 && key < 127) c = static_cast<char>(key);
    return ViewerKey::kChar;
}

// Holds SDL open for as long as the view runs. ViewCommand declares it ahead of the window, the
// audio and the cursors, so they are destroyed before SDL_Quit runs.
struct SdlSession {
    SdlSession() {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
            throw HostError(std::string("cannot open a window (") + SDL_GetError() + "); without a display, 'gauge-host run' flies a panel headless");
        // SDL falls back on a window nobody sees; that is only wanted when asked for.
        const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        // A set SDL_VIDEODRIVER is taken as asking for the hidden window, so a run with it set to
        // dummy goes on.
        if ((driver == "offscreen" || driver == "dummy") && std::getenv("SDL_VIDEODRIVER") == nullptr) {
            // A constructor that throws never gets its destructor run, so SDL is shut down by hand
            // here.
            SDL_Quit();
            throw HostError("no display to open a window on (set DISPLAY); without one, 'gauge-host run' flies a panel headless");
        }
        // Sound starts apart from video, so that a machine without it loses only the sound.
        // ViewCommand passes the result on to SdlAudio.
        audio = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        if (!audio) std::cerr << "gauge-host: warning: no sound (" << SDL_GetError() << ")\n";
    }
    ~SdlSession() { SDL_Quit(); }
    bool audio = false;
};

// One deleter for all three SDL handles: the pointer's type picks the overload, and unique_ptr
// does not call it for null.
struct SdlDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};

// A window size held to the first display's usable part: a window larger than
// the screen would hang off it, and the screen zooms the panel to whatever size it gets.
gauge::PixelSize FitToDisplay(gauge::PixelSize size) {
    SDL_Rect usable{};
    // With no usable answer from SDL the wanted size stands. Otherwise each side is cut on its
    // own: 1500 x 1200 on a usable 1920 x 1040 becomes 1500 x 1040, so the proportions may change.
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return size;
    return {std::min(size.width, usable.w), std::min(size.height, usable.h)};
}

// The window, its renderer and the texture that carries the screen's picture into it.
class ViewerWindow {
public:
    // Throws HostError when the window or a renderer cannot be made; whatever was made before that
    // is released by the members' own deleters.
    ViewerWindow(const std::string& title, gauge::PixelSize wanted) {
        const gauge::PixelSize size = FitToDisplay(wanted);
        window_.reset(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, size.width, size.height,
                                       SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE));
        if (!window_) throw HostError(std::string("cannot open a window (") + SDL_GetError() + ")");
        SDL_SetWindowMinimumSize(window_.get(), 320, 200);
        // The -1 lets SDL choose a driver. The software renderer is the second try, for systems
        // where that choice cannot be created.
        renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
        if (!renderer_) renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
        if (!renderer_) throw HostError(std::string("cannot draw into the window (") + SDL_GetError() + ")");
    }

    // The size the window really has, which can differ from the one asked for, as FitToDisplay may
    // have cut it.
    gauge::PixelSize Size() const {
        int width = 0, height = 0;
        SDL_GetWindowSize(window_.get(), &width, &height);
        return {width, height};
    }
    // Turns the folder picker's window into the panel's, keeping the same SDL window and renderer.
    void Retitle(const std::string& title, gauge::PixelSize wanted) {
        const gauge::PixelSize size = FitToDisplay(wanted);
        SDL_SetWindowTitle(window_.get(), title.c_str());
        SDL_SetWindowSize(window_.get(), size.width, size.height);
    }

    // The window keeps ownership: whatever draws with this pointer has to be gone before the
    // window is.
    SDL_Renderer* Renderer() const { return renderer_.get(); }

    // One picture the size of the window (the folder picker's); the texture follows its size.
    void Show(const Canvas& picture) {
        // A streaming texture has a fixed size, so a picture of another size needs a new one;
        // otherwise the texture is used again.
        if (!texture_ || picture.width != texture_size_.width || picture.height != texture_size_.height) {
            texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, picture.width, picture.height));
            if (!texture_) throw HostError(std::string("cannot draw into the window (") + SDL_GetError() + ")");
            texture_size_ = {picture.width, picture.height};
        }
        // The pitch is in bytes, four to a pixel: a picture 960 wide has rows of 3840 bytes.
        SDL_UpdateTexture(texture_.get(), nullptr, picture.pixels.data(), picture.width * 4);
        SDL_RenderClear(renderer_.get());
        SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, nullptr);
        SDL_RenderPresent(renderer_.get());
    }

private:
    // The order of these members matters. They are destroyed from the last up, so the texture goes
    // before its renderer and the renderer before its window.
    std::unique_ptr<SDL_Window, SdlDeleter> window_;
    std::unique_ptr<SDL_Renderer, SdlDeleter> renderer_;
    std::unique_ptr<SDL_Texture, SdlDeleter> texture_;
    gauge::PixelSize texture_size_{};
};

std::string Title(const std::filesystem::path& target) { return "gauge-host view: " + target.filename().string(); }

// The folder's list until one is picked; nothing when the window was closed.
std::optional<std::filesystem::path> Pick(ViewerWindow& window, const std::filesystem::path& folder) {
    FolderPicker picker(folder, ListFolder(folder), window.Size());
    std::cout << "view " << folder.string() << ": " << CountText(static_cast<std::int64_t>(picker.Entries().size()), "panel file or module", "panel files and modules") << " to pick from" << std::endl;
    // Starts true so that the list is drawn before the first event comes.
    bool dirty = true;
    while (!picker.Picked() && !picker.QuitRequested()) {
        if (dirty) window.Show(picker.Render());
        dirty = false;
        SDL_Event event;
        // Sleeps until something happens, at most 100 ms. A timeout changes nothing, so the
        // picture is not drawn again.
        if (!SDL_WaitEventTimeout(&event, 100)) continue;
        // The wait has already fetched one event, hence do-while. All events waiting are handled
        // before the next draw, so a burst of mouse moves costs one picture.
        do {
            switch (event.type) {
                case SDL_QUIT: return std::nullopt;
                case SDL_KEYDOWN: {
                    char c = 0;
                    picker.Key(KeyOf(event.key.keysym.sym, c), c);
                    break;
                }
                case SDL_MOUSEBUTTONDOWN:
                    if (event.button.button == SDL_BUTTON_LEFT) picker.MouseDown(event.button.x, event.button.y);
                    break;
                case SDL_MOUSEMOTION: picker.MouseMove(event.motion.x, event.motion.y); break;
                case SDL_WINDOWEVENT:
                    if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) picker.Resize({event.window.data1, event.window.data2});
                    break;
                default: break;
            }
            dirty = true;
        } while (SDL_PollEvent(&event));
    }
    return picker.Picked();
}

}  // namespace

// Runs in stages: what can fail without a window (arguments, module lookup, panel file, feed
// address) comes before SDL starts. Then come the pick from a folder, the host with its model, the
// panel, the window and the frame loop. The locals refer to one another and are destroyed in
// reverse, so their order of declaration matters.
int ViewCommand(const Arguments& args) {
    const std::optional<ViewArguments> parsed = Parse(args);
    if (!parsed) return 0;
    const ViewArguments& a = *parsed;

    const ModuleFinder finder = FinderFor(a.common);
    std::filesystem::path target = a.target;
    Shown shown = KindOf(target);
    // Refused before any window opens: the name would otherwise apply to whatever was picked
    // later.
    if (shown == Shown::kFolder && !a.gauge.empty()) throw UsageError{"view: a gauge is named for a module, not a folder"};
    // Only a module goes through the finder; a panel file or a folder is used as the path given.
    if (shown == Shown::kModule) target = finder.Find(a.target, ".");
    std::optional<PanelFile> panel_file;
    if (shown == Shown::kPanel) panel_file = ReadPanelFile(target);
    // Stays null without --feed, and the screen is then given a null pointer.
    std::unique_ptr<LiveFeed> feed;
    if (!a.feed.empty()) feed = std::make_unique<LiveFeed>(ParseFeedAddress(a.feed));

    SdlSession sdl;
    std::unique_ptr<ViewerWindow> window;
    std::string gauge = a.gauge;
    if (shown == Shown::kFolder) {
        // The panel's size is unknown until something is picked, so the picker opens at a fixed
        // size and Retitle changes it later.
        window = std::make_unique<ViewerWindow>(Title(target), gauge::PixelSize{960, 640});
        const std::optional<std::filesystem::path> picked = Pick(*window, target);
        if (!picked) return 0;
        // From here on the pick is treated as if it had been named on the command line, which is
        // why its kind is worked out again.
        target = *picked;
        shown = KindOf(target);
        std::cout << "picked " << target.string() << std::endl;
        if (shown == Shown::kPanel) panel_file = ReadPanelFile(target);
    }
    // A module is turned into a panel file of one gauge, so the code below deals with panels
    // alone. This has to follow the pick, which may yield a module.
    if (shown == Shown::kModule) panel_file = GaugeAlonePanel(target, gauge);

    PanelHost host{DrawGauge};
    // The light switches find the simulator's main window by class and title, and play their click through DirectSound.
    host.SetHostWindow(HostWindowKind::kSimulator98);
    SdlAudio audio(sdl.audio);
    const SoundChoice sound(audio);
    DirectSoundDevice sound_device;
    VirtualClock clock(a.rate);
    // Stays null with --no-model; the screen takes it as a plain pointer.
    std::unique_ptr<SimModel> model;
    if (a.model) {
        model = std::make_unique<SimModel>(host);
        // The profile is read and set before the model starts, so the model begins with it.
        if (!a.profile.empty()) model->SetProfile(ReadFlightProfile(a.profile));
        model->Start();  // before the gauges install: they find the named variables and the tuned receivers
    }
    // The panel file's contents are moved into the panel, so panel_file must not be read after
    // this line.
    LivePanel panel(host, std::move(*panel_file), finder);
    // A rebuilt module is checked in a child process before it is swapped in: one
    // that is broken, or crashes the check, leaves the last good build running.
    panel.vet = [](const std::filesystem::path& copy) { return check::FaultLines(check::CheckModule(copy, std::chrono::seconds(10))); };
    panel.Load();
    // The screen is handed the host, panel, clock, sound device, model and feed, and owns none of
    // those passed as pointers. All are declared above it and so outlive it.
    ViewerScreen screen(host, panel, clock, &sound_device, model.get(), feed.get(), a.viewer);
    // Set before recording is switched on, so that output from that moment on is printed too.
    screen.on_output = [](const std::string& line) { std::cout << line << std::endl; };
    if (!a.viewer.record_file.empty()) {
        std::cout << "recording the session into " << a.viewer.record_file.string() << ":" << std::endl;
        screen.SetRecording(true);
    }

    const gauge::PixelSize size = screen.WindowSize();
    // CheckPictureSize knows nothing of the target or the zoom. Its error is thrown again with
    // both named, since a smaller --zoom may be the cure, and before the window takes that size.
    try {
        CheckPictureSize(size.width, size.height);
    } catch (const HostError& error) {
        throw HostError("the window for " + target.string() + " at --zoom " + std::to_string(screen.Options().zoom) + ": " + error.what());
    }
    if (window) window->Retitle(Title(target), size);
    else window = std::make_unique<ViewerWindow>(Title(target), size);
    // The window may have come out smaller than asked, so the screen is laid out for the size it
    // really got.
    screen.Resize(window->Size());
    SdlCursors cursors;

    const gauge::PixelSize opened = window->Size();
    // Counts the gauges of all the panel's windows, then takes off the missing ones. Two windows
    // of 3 and 2 gauges with one missing report 4 of 5 placed.
    std::size_t named = 0;
    for (const WindowLayout& shown_window : panel.Layout().windows) named += shown_window.gauges.size();
    const std::size_t placed = named - panel.Layout().Missing().size();
    std::cout << "view " << target.string() << ": " << CountText(static_cast<std::int64_t>(panel.Layout().windows.size()), "window", "windows") << ", " << placed << " of " << named
              << " gauges placed, window " << opened.width << " x " << opened.height << ", " << clock.Rate() << " frames a second" << std::endl;
    for (const WindowLayout& shown_window : panel.Layout().windows) std::cout << "  " << shown_window.Describe() << std::endl;
    for (const std::string& line : panel.LoadReport()) std::cout << "  " << line << std::endl;
    std::cout << "host window " << Describe(host.Window().Kind()) << "; sound "
              << (audio.DeviceOpen() ? std::string("through SDL audio (") + SDL_GetCurrentAudioDriver() + ", " + std::to_string(audio.Rate()) + " Hz)"
                                     : std::string("off"))
              << std::endl;
    if (feed)
        std::cout << "feed listening on " << feed->Describe() << ", receive buffer " << feed->ReceiveBuffer() << " bytes"
                  << (feed->CountsDrops() ? "" : " (this system does not tell of datagrams it drops)") << std::endl;

    // The pacer turns real time into frames: the loop tells it the seconds that passed and it
    // answers how many frames are due.
    FramePacer pacer(clock);
    const double ticks_per_second = static_cast<double>(SDL_GetPerformanceFrequency());
    // The start is kept for the closing summary, while `last` moves on with each pass to measure
    // that pass alone.
    const Uint64 started = SDL_GetPerformanceCounter();
    Uint64 last = started;
    double since_check = 0.0;
    WindowPresenter presenter(window->Renderer());
    bool dirty = true;   // something may have changed: the screen's layers are brought up to date
    bool exposed = true;  // the window lost what it showed: it is drawn whole
    // One frame is run before the loop, outside the pacer's count, so the first picture already
    // has a frame behind it.
    screen.Frame();
    // Each pass waits for input or the next frame, handles all waiting events, runs the frames
    // due, looks at the files now and then, and draws at most once.
    while (!screen.QuitRequested()) {
        SDL_Event event;
        // Set anew on each pass, ahead of the wait, because a key or button may have changed the
        // speed in the last one.
        pacer.SetSpeed(screen.Speed());
        // Seconds become whole milliseconds, cut down and then raised by one: 0.0125 s waits 13
        // ms, not 12, so the loop does not wake just short of the frame. A frame already due still
        // waits up to 1 ms.
        const int wait_ms = static_cast<int>(pacer.UntilNextFrame() * 1000.0) + 1;
        if (SDL_WaitEventTimeout(&event, wait_ms)) {
            do {
                switch (event.type) {
                    // Closing the window is passed on as the q key; the loop itself ends only when
                    // the screen reports QuitRequested.
                    case SDL_QUIT: screen.Key(ViewerKey::kChar, 'q'); break;
                    case SDL_KEYDOWN: {
                        char c = 0;
                        const ViewerKey key = KeyOf(event.key.keysym.sym, c);
                        // A key that types nothing, such as shift pressed alone, is dropped here.
                        // Shift travels as a flag of its own, since KeyOf gives the unshifted
                        // character.
                        if (key != ViewerKey::kChar || c != 0) screen.Key(key, c, (event.key.keysym.mod & KMOD_SHIFT) != 0);
                        dirty = true;
                        break;
                    }
                    case SDL_MOUSEBUTTONDOWN:
                        if (event.button.button == SDL_BUTTON_LEFT) screen.MouseDown(event.button.x, event.button.y);
                        dirty = true;
                        break;
                    case SDL_MOUSEBUTTONUP:
                        if (event.button.button == SDL_BUTTON_LEFT) screen.MouseUp(event.button.x, event.button.y);
                        break;
                    case SDL_MOUSEMOTION: {
                        const bool held = (event.motion.state & SDL_BUTTON_LMASK) != 0;
                        screen.MouseMove(event.motion.x, event.motion.y, held);
                        cursors.Show(screen.CursorAt(event.motion.x, event.motion.y));
                        // A plain move changes only the cursor, so it asks for no drawing; a drag
                        // or inspecting does. The leading `dirty` keeps what an earlier event
                        // asked for.
                        dirty = dirty || held || screen.Inspecting();
                        break;
                    }
                    case SDL_WINDOWEVENT:
                        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) screen.Resize({event.window.data1, event.window.data2});
                        dirty = true;
                        // Set for every window event, not only a new size: an uncovered or
                        // restored window may have lost its picture too.
                        exposed = true;
                        break;
                    default: break;
                }
            } while (SDL_PollEvent(&event));
        }
        // Measured from the same point of the last pass, so the time spent on events and drawing
        // counts towards the frames due.
        const Uint64 now = SDL_GetPerformanceCounter();
        const double elapsed = static_cast<double>(now - last) / ticks_per_second;
        last = now;
        // Frame stands first so that it runs for each frame due; with `dirty ||` in front, a true
        // flag would skip the call and the gauges would miss frames. When several frames are due,
        // they are all run and only the last state is drawn.
        for (int due = pacer.Take(elapsed); due > 0; --due) dirty = screen.Frame() || dirty;
        since_check += elapsed;
        // Counted in real seconds, not virtual ones, so edited files are noticed about twice a
        // second at any speed.
        if (since_check >= 0.5) {
            since_check = 0.0;
            screen.CheckFiles();
            dirty = true;  // a reload, or an edit that does not read, shows even while paused
        }
        if (dirty || exposed) {
            presenter.Present(screen.Layers(), exposed);
            dirty = exposed = false;
        }
        // Tested after drawing, so the last frame is shown. One pass may take several frames, and
        // the count can step past the limit, hence >=.
        if (a.frames >= 0 && pacer.FramesDue() >= a.frames) break;
    }
    const double seconds = static_cast<double>(SDL_GetPerformanceCounter() - started) / ticks_per_second;
    // Rounds to one decimal for the summary: 12.34 becomes 123.4, then 123, then 12.3.
    const auto tenths = [](double value) { return NumberText(std::round(value * 10) / 10); };
    std::cout << "view closed after " << pacer.FramesDue() << " frames in " << tenths(seconds) << " s ("
              << tenths(seconds > 0 ? static_cast<double>(pacer.FramesDue()) / seconds : 0.0) << " a second)" << std::endl;
    if (feed) {
        const FeedCounts& counts = feed->Counts();
        std::cout << "feed: " << counts.datagrams << " datagrams, " << counts.lines << " lines taken, " << counts.malformed << " refused, "
                  << counts.dropped << " dropped by the system, " << counts.held_over << " polls left some waiting, " << counts.made
                  << " variables made" << std::endl;
    }
    // Says how to replay a recording that is still on at the end. The module folders are repeated
    // in the command, so that the replay looks in the same places: folders A and B add
    // '--module-dir A --module-dir B'.
    if (!screen.Recording().File().empty() && screen.Recording().On()) {
        std::string replay = "gauge-host run " + screen.Recording().File().string();
        for (const std::string& folder : a.common.module_folders) replay += " --module-dir " + folder;
        std::cout << "recorded " << screen.Recording().Lines().size() << " lines into " << screen.Recording().File().string() << "; replay: " << replay
                  << std::endl;
    }
    return 0;
}

}  // namespace host
