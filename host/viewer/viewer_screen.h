// Everything the viewer does but talk to the window system: the frames of
// virtual time, what the window shows (the panel, zoomed, the mouse-area
// outlines, the side bar with the controls, the variables and the event log),
// and what a key, a click or the pointer does. The SDL window is a thin shell
// around it, so all of this runs and is tested without a display.
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "canvas.h"
#include "frame_runner.h"
#include "live_panel.h"
#include "numbers.h"
#include "panel_host.h"
#include "sound_device.h"
#include "variable_catalogue.h"
#include "virtual_clock.h"

namespace host {

class SimModel;
class LiveFeed;

enum class ViewerKey { kChar, kUp, kDown, kLeft, kRight, kEnter, kEscape, kBackspace, kPageUp, kPageDown, kTab };

struct ViewerOptions {
    int zoom = 2;  // window pixels per panel pixel, each way
    bool outlines = false;
    bool sidebar = true;
    bool variables = true;  // the side bar lists the variables
    bool events = true;     // and the event log
    bool record_clicks = false;
    std::filesystem::path record_file;  // recorded click lines are appended here too
};

// Window pixels per panel pixel, each way.
inline constexpr WholeRange kZooms{1, 8};

// The cursor the window shows over an area that asks for none of the known ones.
inline constexpr int kArrowCursor = 0;

class ViewerScreen {
public:
    // The clock is the viewer's one clock of virtual time; the sound device, when
    // there is one, keeps its time.
    ViewerScreen(PanelHost& host, LivePanel& panel, VirtualClock& clock, SoundDevice* sound, SimModel* model, LiveFeed* feed,
                 ViewerOptions options);
    ~ViewerScreen();
    ViewerScreen(const ViewerScreen&) = delete;
    ViewerScreen& operator=(const ViewerScreen&) = delete;

    // One frame of virtual time: the model moves on, the feed is read, every gauge runs.
    void Frame();
    // Reloads the modules whose files were rebuilt, and the panel when its file or a picture of it was edited.
    void CheckFiles();

    gauge::PixelSize WindowSize() const;
    Canvas Render();
    // The window of the panel on show alone, as its gauges last drew it, at its own size.
    Canvas PanelPicture() const;
    // The panel window on show (every window of the file can be, hidden ones too).
    const WindowLayout& ShownWindow() const;
    void ShowNextWindow(int step);

    void MouseDown(int x, int y);
    int CursorAt(int x, int y) const;
    void Key(ViewerKey key, char c = 0, bool shift = false);
    bool QuitRequested() const { return quit_; }

    void Log(const std::string& line);
    const std::deque<std::string>& LogLines() const { return log_; }
    // Lines for standard output: recorded clicks, reloads, the feed's complaints.
    std::function<void(const std::string&)> on_output;

    const ViewerOptions& Options() const { return options_; }
    bool Paused() const { return paused_; }

private:
    struct Button {
        Rect rect;
        std::function<void()> action;
    };

    void Output(const std::string& line);
    void ClickPanel(int panel_x, int panel_y);
    // Room for the largest window of the panel, in panel pixels.
    gauge::PixelSize PanelArea() const;
    bool OnShownWindow(int x, int y) const;
    void DrawPanelError(Canvas& canvas) const;
    void ToggleFailure(std::uint32_t key);
    void RecordClick(int panel_x, int panel_y, const ClickResult& target);
    void DrawSidebar(Canvas& canvas, int left);
    void Select(int step);
    void StepSelected(int direction, bool shift);
    void FinishTyping();
    void Screenshot();
    std::string EntryKey(const CatalogueEntry& entry) const;

    PanelHost& host_;
    LivePanel& panel_;
    VirtualClock& clock_;
    FrameRunner frames_;
    SimModel* model_;
    LiveFeed* feed_;
    ViewerOptions options_;
    std::function<void(const Event&)> previous_on_event_;
    std::function<void(const std::string&)> previous_on_warning_;

    bool quit_ = false;
    bool paused_ = false;
    bool show_help_ = false;
    std::deque<std::string> log_;
    std::map<std::string, int> errors_seen_;
    std::vector<Button> buttons_;
    std::vector<CatalogueEntry> catalogue_;
    int selected_ = 0;
    bool typing_ = false;
    std::string typed_;
    std::map<std::string, std::pair<std::string, long long>> shown_values_;  // last text and the frame it changed
    int screenshots_ = 0;
    std::size_t shown_window_ = 0;  // index into the layout's windows
};

inline constexpr int kSidebarColumns = 50;  // as wide as a digit each
// The side bar's lines lie this far apart in a window of this zoom.
int SidebarLineHeight(int zoom);

}  // namespace host
