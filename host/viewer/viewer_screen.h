// Everything the viewer does but talk to the window system: the frames of
// virtual time and the control of it, what the window shows (the panel
// zoomed to fill it, the mouse-area outlines, the element under inspection,
// the side bar with the controls, the inspector, the variables and the event
// log), what a key, a click or the pointer does, and the recording of the
// session as a scenario. The SDL window is a thin shell around it, so all of
// this runs and is tested without a display.
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "canvas.h"
#include "element_inspector.h"
#include "frame_runner.h"
#include "live_panel.h"
#include "numbers.h"
#include "panel_composer.h"
#include "panel_host.h"
#include "scenario_recording.h"
#include "sidebar_writer.h"
#include "sound_device.h"
#include "variable_catalogue.h"
#include "viewer_keys.h"
#include "viewer_layout.h"
#include "viewer_log.h"
#include "virtual_clock.h"
#include "window_layers.h"

namespace host {

struct HostError;
class SimModel;
class LiveFeed;

struct ViewerOptions {
    // The window's first size, in window pixels per panel pixel each way; the
    // side bar's text is large from 2 on. 0: 2 for a panel file, and for a gauge
    // viewed alone as large as fits the side bar's height.
    int zoom = 0;
    bool outlines = false;
    bool sidebar = true;
    bool variables = true;  // the side bar lists the variables
    bool events = true;     // and the event log
    std::filesystem::path record_file;   // where the recorded scenario is written; nowhere when empty
    std::filesystem::path profile_file;  // the model's profile file, for the recording; empty for the built-in one
};

// Window pixels per panel pixel, each way, in the window's first size.
inline constexpr WholeRange kZooms{1, 8};

// The cursor the window shows over an area that asks for none of the known ones.
inline constexpr int kArrowCursor = 0;

// How far the jump keys move the profile, in its seconds.
inline constexpr double kJumpSeconds = 10.0;

class ViewerScreen {
public:
    // The clock is the viewer's one clock of virtual time; the sound device, when
    // there is one, keeps its time.
    ViewerScreen(PanelHost& host, LivePanel& panel, VirtualClock& clock, SoundDevice* sound, SimModel* model, LiveFeed* feed,
                 ViewerOptions options);
    ~ViewerScreen();
    ViewerScreen(const ViewerScreen&) = delete;
    ViewerScreen& operator=(const ViewerScreen&) = delete;

    // One frame of virtual time, unless paused: the model moves on, the feed is
    // read, every gauge runs. Returns whether it ran.
    bool Frame();
    // One frame, paused or not; the screen is paused afterwards.
    void Step();
    bool Paused() const { return paused_; }
    // Virtual seconds a second of the wall's: the frames per second of the window are the clock's rate times this.
    double Speed() const;
    // Flies the model's profile from that time on; paused, one frame runs so that the gauges show it.
    void JumpProfile(double seconds);
    // Kills every gauge and installs it again where it stands.
    void Reinstall();
    // Reloads the modules whose files were rebuilt, and the panel when its file or a picture of it was edited.
    void CheckFiles();

    // The window's size: what it asks for at first, then what the window is.
    gauge::PixelSize WindowSize() const;
    void Resize(gauge::PixelSize window);
    // Where the panel and the side bar lie in the window now.
    ViewerLayout Layout() const;
    // What the window shows, brought up to date, as layers with the parts of
    // each that changed since the last call: the panel at its own size (the
    // window system zooms it), the outlines, the inspected box and a panel
    // file's error over it when there are any, and the side bar. The pictures
    // stay the screen's until the next call.
    const WindowLayers& Layers();
    // The layers put together as the window shows them, in one picture.
    Canvas Render();
    // The window of the panel on show alone, as its gauges last drew it, at its own size.
    Canvas PanelPicture() const;
    // The panel window on show (every window of the file can be, hidden ones too).
    const WindowLayout& ShownWindow() const;
    void ShowNextWindow(int step);

    void MouseDown(int x, int y);
    // The pointer moved, with the left button held or not.
    void MouseMove(int x, int y, bool held = false);
    void MouseUp(int x, int y);
    // Where the profile's timeline lies in the side bar as last drawn: a click
    // or a drag on it flies the profile from that point of it. Empty without the model.
    const Rect& Timeline() const { return timeline_; }
    // The side bar's buttons as last drawn, the last drawn over the ones before.
    const std::vector<SidebarButton>& Buttons() const { return buttons_; }
    int CursorAt(int x, int y) const;
    void Key(ViewerKey key, char c = 0, bool shift = false);
    bool QuitRequested() const { return quit_; }

    // While inspecting, the pointer shows what the element under it shows, and a
    // click on the panel holds that element (a click where none is lets it go).
    bool Inspecting() const { return inspecting_; }
    const std::optional<InspectedElement>& Inspected() const { return inspected_; }
    // The inspector's lines for the element held or under the pointer.
    std::vector<InspectorLine> InspectorLines() const;
    // Adds a scenario line (an expectation picked in the inspector) to the recording.
    void RecordLine(const std::string& line);
    // Turns the recording on or off (the c key): on, what came while it was off is handed on first.
    void SetRecording(bool on);
    const ScenarioRecording& Recording() const { return recording_; }

    // The variables some gauge reads only as it installs, by token: which
    // gauges, and whether the variable changed since they last installed, so
    // that the change shows only at the next install.
    struct InstallOnly {
        std::vector<std::string> gauges;
        bool changed = false;
    };
    std::map<std::uint32_t, InstallOnly> InstallOnlyVariables() const;

    void Log(const std::string& line);
    // Every line of the log, "12.3 what happened".
    std::deque<std::string> LogLines() const;
    const ViewerLog& EventLog() const { return log_; }
    // Lines for standard output: recorded lines, reloads, the feed's complaints.
    std::function<void(const std::string&)> on_output;

    const ViewerOptions& Options() const { return options_; }

private:
    void Output(const std::string& line);
    void Warn(const std::string& line);
    // An error the user must see: kept in view as a warning, and told on standard output.
    void ReportError(const HostError& error);
    void ClickPanel(int panel_x, int panel_y);
    // Room for the largest window of the panel, in panel pixels.
    gauge::PixelSize PanelArea() const;
    // The panel point of the window shown under a window point, if any.
    std::optional<gauge::PixelPoint> ShownPanelPoint(int x, int y) const;
    void DrawPanelError(Canvas& canvas, const ViewerLayout& layout) const;
    void DrawInspectedBox(Canvas& canvas, const ViewerLayout& layout, const Rect& rect) const;
    // What lies over the panel: true when anything does, with `changed` told whether it changed since the last frame.
    bool UpdateOverlay(const ViewerLayout& layout, bool& changed);
    // The side bar's picture, painted again where its strokes changed; returns those parts.
    std::vector<PixelBox> UpdateSidebar(const ViewerLayout& layout, bool rearranged);
    void ToggleFailure(std::uint32_t key);
    void SetNight(bool night);
    void SetUnits(bool metres);
    void CycleFlight();
    void NudgeAltitude(double metres);
    void RecordClick(int panel_x, int panel_y, const ClickResult& target);
    // A line done now, into the recording.
    void Record(const std::string& line);
    void RecordComment(const std::string& text);
    // A jump along the profile is recorded once the next frame runs, so that a drag makes one line a frame.
    void RecordPendingJump();
    void Select(int step);
    void StepSelected(int direction, bool shift);
    void FinishTyping();
    void RecordSetting(const CatalogueEntry& entry);
    void Screenshot();
    void ToggleInspecting();
    void InspectAt(int x, int y);
    void ChangeSpeed(int step);
    void TakeInstallValues();
    std::string EntryKey(const CatalogueEntry& entry) const;

    // The side bar, section by section.
    void DrawSidebar(SidebarWriter& out);
    void DrawControls(SidebarWriter& out);
    void DrawTimeline(SidebarWriter& out);
    void DrawWarnings(SidebarWriter& out);
    void DrawInspector(SidebarWriter& out);
    void DrawVariables(SidebarWriter& out);
    void DrawEvents(SidebarWriter& out);

    PanelHost& host_;
    LivePanel& panel_;
    VirtualClock& clock_;
    FrameRunner frames_;
    SimModel* model_;
    LiveFeed* feed_;
    ViewerOptions options_;
    std::function<void(const Event&)> previous_on_event_;
    std::function<void(const std::string&)> previous_on_warning_;

    bool zoom_given_ = false;
    std::optional<gauge::PixelSize> window_;  // once the window told its size
    bool quit_ = false;
    bool paused_ = false;
    std::size_t speed_ = 2;  // index into the speeds: 1x
    bool show_help_ = false;
    ViewerLog log_;
    bool in_event_ = false;      // the model is taking an event: what it says is the event's meaning
    std::string event_meaning_;
    std::map<std::string, int> errors_seen_;
    std::vector<SidebarButton> buttons_;
    std::vector<CatalogueEntry> catalogue_;
    int selected_ = 0;
    bool typing_ = false;
    std::string typed_;
    std::map<std::string, std::pair<std::string, long long>> shown_values_;  // last text and the frame it changed
    std::map<std::uint32_t, RawValue> install_values_;  // each variable as the gauges last installed with it
    int screenshots_ = 0;
    std::size_t shown_window_ = 0;  // index into the layout's windows

    bool inspecting_ = false;
    bool holding_ = false;  // the inspected element is held by a click, not under the pointer
    std::optional<InspectedElement> inspected_;

    Rect timeline_{};  // where the profile's timeline lies in the side bar, while it is drawn
    bool dragging_timeline_ = false;
    bool jump_pending_ = false;  // a jump along the profile not yet recorded
    bool feed_noted_ = false;    // the recording says that the feed changed variables

    ScenarioRecording recording_;

    // The window's layers as last shown.
    struct OverlayKey {
        bool outlines = false;
        Rect inspected{};
        std::string error;
        Rect shown{};
        int window = 0;
        long long arrangement = 0;
        friend bool operator==(const OverlayKey& a, const OverlayKey& b) {
            const auto same = [](const Rect& p, const Rect& q) { return p.x == q.x && p.y == q.y && p.width == q.width && p.height == q.height; };
            return a.outlines == b.outlines && same(a.inspected, b.inspected) && a.error == b.error && same(a.shown, b.shown) && a.window == b.window &&
                   a.arrangement == b.arrangement;
        }
    };
    PanelComposer composer_;
    long long arrangement_ = 0;  // counts the times the gauges or the panel were placed or installed anew
    long long composed_arrangement_ = -1;
    std::size_t composed_window_ = SIZE_MAX;
    std::optional<ViewerLayout> arranged_;  // the layout the layers were last shown in
    bool had_overlay_ = false;
    std::optional<OverlayKey> overlay_key_;
    Canvas overlay_;
    std::vector<SidebarStroke> strokes_, shown_strokes_;
    TextMeasures measures_;
    bool sidebar_stale_ = true;  // something happened since the side bar was written that may change it
    Canvas sidebar_;
    WindowLayers layers_;
};

}  // namespace host
