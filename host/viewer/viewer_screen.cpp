/*
 * Runs the panel frame by frame and turns keys and mouse input into changes to the host, the model
 * and the variables, writing those a replay needs to the recording. Callbacks set in the
 * constructor bring events, warnings and notes into the log, and are undone in the destructor.
 * Most input marks the side bar stale; the next Layers() call redraws it and reports which parts
 * of each layer changed. Layout() is worked out afresh for both drawing and hit testing, so clicks
 * follow what is shown.
 */
#include "viewer_screen.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <set>

#include "area_outlines.h"
#include "hex.h"
#include "host_error.h"
#include "live_feed.h"
#include "png_writer.h"
#include "renderer.h"
#include "sim_model.h"
#include "text.h"
#include "viewer_palette.h"

namespace host {
namespace {

constexpr Rgb kOffPanel = 0x0C0D0E;  // the room the panel leaves
constexpr Rgb kErrorBack = 0x5A1410;
constexpr Rgb kErrorText = 0xFFE0D8;
constexpr Rgb kInspectedBox = 0xFF40C0;
// speed_ is an index into this table; ChangeSpeed moves it and stops at either end.
constexpr double kSpeeds[] = {0.25, 0.5, 1, 2, 4, 8, 16};

bool IsBcd(VariableKind kind) { return kind == VariableKind::kAdfMain || kind == VariableKind::kAdfExtension || kind == VariableKind::kVor; }

}  // namespace

// The options are moved into options_, and recording_ is built from there, so options_ must be
// declared before recording_ in the class.
ViewerScreen::ViewerScreen(PanelHost& host, LivePanel& panel, VirtualClock& clock, SoundDevice* sound, SimModel* model, LiveFeed* feed,
                           ViewerOptions options)
    : host_(host),
      panel_(panel),
      clock_(clock),
      frames_(host, clock, sound),
      model_(model),
      feed_(feed),
      options_(std::move(options)),
      recording_(options_.record_file) {
    zoom_given_ = options_.zoom > 0;
    // zoom_given_ is kept because WindowSize may enlarge the default of 2 for a panel without a
    // file, but not a zoom that was asked for.
    options_.zoom = zoom_given_ ? std::clamp(options_.zoom, static_cast<int>(kZooms.low), static_cast<int>(kZooms.high)) : 2;
    // The handler already in place is kept: the new one calls it first, and the destructor puts it
    // back.
    previous_on_event_ = host_.on_event;
    host_.on_event = [this](const Event& event) {
        // The model takes the event first; what it says of it is the event's meaning.
        in_event_ = true;
        // Notes the model makes while the earlier handler runs are collected here by on_note
        // below, as in_event_ is set, and end up on the event's own line instead of on lines of
        // their own.
        event_meaning_.clear();
        if (previous_on_event_) previous_on_event_(event);
        in_event_ = false;
        std::string line = Hex(event.id) + " value " + std::to_string(event.value);
        if (!event_meaning_.empty()) line += ": " + event_meaning_;
        else if (model_) line += ": the model makes nothing of it";
        log_.Add(clock_.Seconds(), LogKind::kEvent, line);
        sidebar_stale_ = true;
    };
    previous_on_warning_ = host_.on_warning;
    host_.on_warning = [this](const std::string& message) {
        if (previous_on_warning_) previous_on_warning_(message);
        Warn("warning: " + message);
    };
    if (model_)
        model_->on_note = [this](const std::string& note) {
            // Two notes during one event read "first; second"; a note outside an event is logged
            // by itself.
            if (in_event_) event_meaning_ += (event_meaning_.empty() ? "" : "; ") + note;
            else Log("model: " + note);
        };
    if (feed_) {
        feed_->on_malformed = [this](const std::string& report) {
            const std::uint64_t bad = feed_->Counts().malformed;
            // Every refused line is counted; the first few are reported, then the 10th, the 100th, the 1000th...,
            // so that a flood of them says so in a handful of lines.
            std::uint64_t tenfold = 10;
            while (tenfold < bad && tenfold <= UINT64_MAX / 10) tenfold *= 10;
            // With bad at 37 the loop stops at 100, which differs, so nothing is said; at 100 it
            // stops at 100 and the line is reported. The loop's bound keeps tenfold from
            // overflowing.
            if (bad <= 5 || bad == tenfold) Output("feed: malformed " + report + " (" + std::to_string(bad) + " so far)");
        };
    }
    panel_.on_note = [this](const std::string& note) {
        Log(note);
        Output(note);
    };
    // What the panel's first load had to say, before the screen listened.
    for (const std::string& line : panel_.LoadReport()) Log(line);
    // Remembers what the gauges found at their first install, for InstallOnlyVariables to compare
    // with later.
    TakeInstallValues();

    recording_.on_line = [this](const std::string& line) { Output(line); };
    recording_.Open(OpeningLines({.panel = panel_.File(),
                                  .layout = panel_.Layout(),
                                  .model = model_ != nullptr,
                                  .profile = options_.profile_file,
                                  .rate = clock_.Rate(),
                                  .folder = recording_.Folder()}));
}

// A recording that cannot be switched is reported in the log and on the output, and the viewer
// carries on.
void ViewerScreen::SetRecording(bool on) {
    sidebar_stale_ = true;
    try {
        recording_.SetOn(on);
    } catch (const HostError& error) {
        ReportError(error);
    }
}

// The callbacks capture this, so none may outlast the screen. The host gets its earlier handlers
// back; those of the model, feed and panel are cleared.
ViewerScreen::~ViewerScreen() {
    host_.on_event = previous_on_event_;
    host_.on_warning = previous_on_warning_;
    if (model_) model_->on_note = nullptr;
    if (feed_) feed_->on_malformed = nullptr;
    panel_.on_note = nullptr;
}

// The line's prefix decides its kind: one beginning "error: " stays in view until dismissed, while
// "wrote ..." is a plain note. Warn skips this test and files its line as a warning whatever it
// begins with.
void ViewerScreen::Log(const std::string& line) {
    const bool warning = line.starts_with("warning: ") || line.starts_with("error: ") || line.starts_with("placeholder: ");
    log_.Add(clock_.Seconds(), warning ? LogKind::kWarning : LogKind::kNote, line);
    sidebar_stale_ = true;
}

void ViewerScreen::Warn(const std::string& line) {
    log_.Add(clock_.Seconds(), LogKind::kWarning, line);
    sidebar_stale_ = true;
}

void ViewerScreen::ReportError(const HostError& error) {
    Warn(std::string("error: ") + error.what());
    Output(std::string("gauge-host: ") + error.what());
}

std::deque<std::string> ViewerScreen::LogLines() const {
    std::deque<std::string> lines;
    for (const LogEntry& entry : log_.Entries()) lines.push_back(entry.Line());
    return lines;
}

// Without a listener the line is dropped.
void ViewerScreen::Output(const std::string& line) {
    if (on_output) on_output(line);
}

// A jump still waiting is written ahead of the line, so that a replay is at the right profile time
// when it comes to it. The "model time" line is let through directly, being the one
// RecordPendingJump itself writes.
void ViewerScreen::Record(const std::string& line) {
    if (line.rfind("model time ", 0) != 0) RecordPendingJump();
    try {
        recording_.Add(line, clock_.Frames(), clock_.Rate());
    } catch (const HostError& error) {
        // The count is kept by message, so a recording that fails the same way on each line warns
        // once. Frame and RecordComment share it.
        if (errors_seen_[error.what()]++ == 0) Warn(std::string("error: ") + error.what());
    }
}

// Unlike Record, this leaves a waiting jump waiting.
void ViewerScreen::RecordComment(const std::string& text) {
    try {
        recording_.Comment(text);
    } catch (const HostError& error) {
        if (errors_seen_[error.what()]++ == 0) Warn(std::string("error: ") + error.what());
    }
}

void ViewerScreen::RecordLine(const std::string& line) {
    Record(line);
    Log("recorded: " + line);
}

// Writes the time the model is at now, not the time asked for, so several jumps between two
// frames, as in a drag along the timeline, come out as one line. The flag is cleared before Record
// is called, which would otherwise find the jump still pending.
void ViewerScreen::RecordPendingJump() {
    if (!jump_pending_ || model_ == nullptr) return;
    jump_pending_ = false;
    Record("model time " + NumberText(model_->ProfileTime()));
}

// Returns false when paused, with nothing run; true otherwise, even if a gauge failed on the way.
// The pending jump is written before the frame runs, so that it is recorded at the frame count it
// took effect from.
bool ViewerScreen::Frame() {
    if (paused_) return false;
    sidebar_stale_ = true;
    RecordPendingJump();
    const auto feed = [this] { feed_->Poll(host_.Variables()); };
    try {
        // Without a feed an empty function is passed, so the lambda that dereferences feed_ is
        // never called.
        frames_.Run(model_, feed_ ? feed : std::function<void()>());
    } catch (const HostError& error) {
        // A gauge that fails every frame is reported once.
        if (errors_seen_[error.what()]++ == 0) ReportError(error);
    }
    // Looked at after the run, where the feed is polled, and noted once per screen.
    if (feed_ && !feed_noted_ && feed_->Counts().lines > 0) {
        feed_noted_ = true;
        RecordComment("the live feed set variables from here on, which a replay does not");
    }
    return true;
}

// Frame does nothing while paused, so the pause is lifted for one call. It is set afterwards in
// any case: stepping a running panel pauses it.
void ViewerScreen::Step() {
    paused_ = false;
    Frame();
    paused_ = true;
}

double ViewerScreen::Speed() const { return kSpeeds[speed_]; }

void ViewerScreen::ChangeSpeed(int step) {
    const auto last = static_cast<std::ptrdiff_t>(std::size(kSpeeds)) - 1;
    // Reckoned in signed numbers, so that a step down from index 0 gives -1 and is clamped back to
    // 0 instead of wrapping round to a huge index.
    speed_ = static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(speed_) + step, 0, last));
}

// The jump is not recorded here but left pending for the next frame or recorded line. When paused,
// one frame is run so that the panel shows the new time; that frame also writes the jump.
void ViewerScreen::JumpProfile(double seconds) {
    if (model_ == nullptr) return;
    sidebar_stale_ = true;
    model_->FlyProfileFrom(seconds);
    jump_pending_ = true;
    if (paused_) Step();
}

// Must be called again after each install, or InstallOnlyVariables would compare with values the
// gauges no longer hold.
void ViewerScreen::TakeInstallValues() {
    install_values_.clear();
    for (const std::uint32_t token : host_.Variables().Tokens()) install_values_[token] = host_.Variables().Raw(token);
}

// Gathers, for the live gauges, the variables they read at install and not afterwards, each with
// the names of its readers and whether its value has changed since. Such a change does not reach
// those gauges until they are installed again.
std::map<std::uint32_t, ViewerScreen::InstallOnly> ViewerScreen::InstallOnlyVariables() const {
    std::map<std::uint32_t, InstallOnly> variables;
    for (const auto& placement : host_.Placements())
        if (placement->Live())
            for (const std::uint32_t token : TokensReadOnlyAtInstall(*placement)) variables[token].gauges.push_back(placement->name);
    for (auto& [token, variable] : variables) {
        const auto at_install = install_values_.find(token);
        // A variable missing from the snapshot counts as changed if it exists now: unset at
        // install and set to 5 since is a change, unset then and still unset is not.
        variable.changed = at_install == install_values_.end() ? host_.Variables().Has(token) : at_install->second != host_.Variables().Raw(token);
    }
    return variables;
}

// Recorded before it is tried, so the recording has the line even if a gauge fails. The steps
// after the catch run either way, since a failed reinstall may have replaced some gauges already.
void ViewerScreen::Reinstall() {
    sidebar_stale_ = true;
    Record("reinstall");
    try {
        panel_.Reinstall();
    } catch (const HostError& error) {
        Warn(std::string("error: reinstall: ") + error.what());
    }
    // Layers() compares this number with the one it last composed for and starts the panel picture
    // afresh when they differ; the overlay's key holds it too.
    ++arrangement_;
    TakeInstallValues();
}

// Takes up rebuilt modules first and then an edited panel file. Either one can replace gauges, so
// the inspected element is let go and the install values are taken again; the recording gets a
// comment because a replay cannot repeat the change.
void ViewerScreen::CheckFiles() {
    const std::size_t modules = panel_.ReloadChanged().size();
    const bool placed = panel_.ReloadPanelIfChanged();
    // The edited file may have fewer windows: with the third on show and one left, index 2 becomes
    // 0. The layout must have at least one window, as size() - 1 is unsigned.
    if (placed) shown_window_ = std::min(shown_window_, panel_.Layout().windows.size() - 1);
    if (modules > 0) RecordComment("a rebuilt module was loaded and its gauges installed again here; a replay runs the build it finds");
    if (placed) RecordComment("the panel file was edited and placed anew here; a replay places it as it is then");
    if (modules > 0 || placed) {
        sidebar_stale_ = true;
        ++arrangement_;
        inspected_.reset();
        holding_ = false;
        TakeInstallValues();
    }
}

const WindowLayout& ViewerScreen::ShownWindow() const { return panel_.Layout().windows.at(std::min(shown_window_, panel_.Layout().windows.size() - 1)); }

void ViewerScreen::ShowNextWindow(int step) {
    sidebar_stale_ = true;
    const auto count = static_cast<int>(panel_.Layout().windows.size());
    // The second % count brings a negative remainder back into range: from window 0 of 3, a step
    // of -1 gives (-1 + 3) % 3 = 2.
    shown_window_ = static_cast<std::size_t>(((static_cast<int>(shown_window_) + step) % count + count) % count);
    inspected_.reset();
    holding_ = false;
    Log("window " + ShownWindow().Describe());
}

// The widest width and the tallest height over the windows, which may come from different ones:
// 400 x 100 and 200 x 300 give 400 x 300. The window's first size thus has room for each of them,
// and paging through them does not change it.
gauge::PixelSize ViewerScreen::PanelArea() const {
    gauge::PixelSize area{1, 1};
    for (const WindowLayout& window : panel_.Layout().windows) area = {std::max(area.width, window.size.width), std::max(area.height, window.size.height)};
    return area;
}

// A size set by Resize wins. Until then the size follows from the panel, the zoom and the side
// bar, whose height is reckoned as 48 lines of text.
gauge::PixelSize ViewerScreen::WindowSize() const {
    if (window_) return *window_;
    const gauge::PixelSize panel = PanelArea();
    const int sidebar = options_.sidebar ? SidebarWidth(options_.zoom) : 0;
    const int sidebar_height = 48 * SidebarLineHeight(options_.zoom);
    int zoom = options_.zoom;
    // With no zoom asked for and no panel file, a small panel is enlarged towards the side bar's
    // height: if that is 768, a 200 x 200 panel fits 3.84 times and gets 3, within the limits. A
    // panel too large to fit gives 0, which the clamp lifts back to the default.
    if (!zoom_given_ && !panel_.File().from_file)
        zoom = std::clamp(static_cast<int>(FitZoom(panel, {sidebar_height, sidebar_height})), zoom, static_cast<int>(kZooms.high));
    return {panel.width * zoom + sidebar, std::max(panel.height * zoom, options_.sidebar ? sidebar_height : 0)};
}

void ViewerScreen::Resize(gauge::PixelSize window) {
    // Kept at one pixel or more each way, so that a window shrunk to nothing still has a size to
    // lay out.
    window_ = gauge::PixelSize{std::max(window.width, 1), std::max(window.height, 1)};
    sidebar_stale_ = true;
}

// Uses the size of the window on show, not PanelArea, so a smaller panel window may be zoomed
// further than a larger one.
ViewerLayout ViewerScreen::Layout() const {
    return LayOutViewer(WindowSize(), ShownWindow().size, options_.sidebar ? SidebarWidth(options_.zoom) : 0);
}

std::optional<gauge::PixelPoint> ViewerScreen::ShownPanelPoint(int x, int y) const { return Layout().panel.PanelPoint(x, y); }

// Composed afresh at one pixel per panel pixel, without overlay, side bar or zoom, and apart from
// the picture composer_ keeps for Layers().
Canvas ViewerScreen::PanelPicture() const { return ComposePanel(host_.Placements(), ShownWindow().Scene(), host_.Conditions()); }

namespace {

// The right and bottom edges lie one past the last pixel: x 10 with width 20 gives left 10, right
// 30.
PixelBox BoxOf(const Rect& rect) { return {rect.x, rect.y, rect.x + rect.width, rect.y + rect.height}; }
PixelBox Whole(const Canvas& canvas) { return {0, 0, canvas.width, canvas.height}; }
bool SameLayout(const ViewerLayout& a, const ViewerLayout& b) {
    return a.window.width == b.window.width && a.window.height == b.window.height && BoxOf(a.panel.shown) == BoxOf(b.panel.shown) &&
           a.panel.size.width == b.panel.size.width && a.panel.size.height == b.panel.size.height && a.sidebar_left == b.sidebar_left &&
           BoxOf(a.panel_room) == BoxOf(b.panel_room);
}

}  // namespace

// Brings the layers up to date and returns them, the panel at the bottom, then the overlay and the
// side bar when there are any. The changed boxes are counted from the previous call, so a caller
// that passes over one result must repaint in full. The layers point at canvases this screen owns,
// which the next call may alter.
const WindowLayers& ViewerScreen::Layers() {
    const ViewerLayout layout = Layout();
    bool overlay_changed = false;
    // Comes before the test for a rearrangement, because an overlay appearing or going away
    // changes the number of layers and so counts as one.
    const bool overlay = UpdateOverlay(layout, overlay_changed);
    const bool rearranged = !arranged_ || !SameLayout(*arranged_, layout) || overlay != had_overlay_;
    arranged_ = layout;
    had_overlay_ = overlay;

    layers_.width = layout.window.width;
    layers_.height = layout.window.height;
    layers_.background = kOffPanel;
    layers_.rearranged = rearranged;
    layers_.layers.clear();
    // The composer keeps the panel from frame to frame; another window, or gauges placed anew, start it afresh.
    if (composed_window_ != shown_window_ || composed_arrangement_ != arrangement_) composer_.Invalidate();
    composed_window_ = shown_window_;
    composed_arrangement_ = arrangement_;
    const std::vector<PixelBox>& composed = composer_.Compose(host_.Placements(), ShownWindow().Scene(), host_.Conditions());
    layers_.layers.push_back({.picture = &composer_.Picture(),
                              .shown = BoxOf(layout.panel.shown),
                              .changed = rearranged ? std::vector<PixelBox>{Whole(composer_.Picture())} : composed,
                              .blended = false});
    if (overlay)
        layers_.layers.push_back({.picture = &overlay_,
                                  .shown = BoxOf({0, 0, overlay_.width, overlay_.height}),
                                  .changed = rearranged || overlay_changed ? std::vector<PixelBox>{Whole(overlay_)} : std::vector<PixelBox>{},
                                  .blended = true});
    if (options_.sidebar) {
        // Only what the screen was told or did since can change the side bar; else it stands as it is, buttons and all.
        std::vector<PixelBox> changed;
        // Buttons and the timeline are emptied only when they are about to be drawn again; until
        // then MouseDown needs the rectangles of the last drawing.
        if (sidebar_stale_ || rearranged) {
            buttons_.clear();
            timeline_ = {};
            changed = UpdateSidebar(layout, rearranged);
            sidebar_stale_ = false;
        }
        layers_.layers.push_back({.picture = &sidebar_,
                                  .shown = BoxOf({layout.panel_room.width, 0, sidebar_.width, sidebar_.height}),
                                  .changed = std::move(changed),
                                  .blended = false});
    }
    return layers_;
}

// Returns whether there is anything to lay over the panel, and sets `changed` when it was drawn
// anew. The key gathers what the drawing depends on, so an unchanged key means the canvas can
// stand.
bool ViewerScreen::UpdateOverlay(const ViewerLayout& layout, bool& changed) {
    OverlayKey key{.outlines = options_.outlines,
                   .inspected = {},
                   .error = panel_.PanelError(),
                   .shown = layout.panel.shown,
                   .window = ShownWindow().window->number,
                   .arrangement = arrangement_};
    if (inspecting_ && inspected_)
        if (const GaugePlacement* placement = host_.FindPlacement(inspected_->gauge)) {
            // Worked out on each call, so the box follows an element that moves. An element with
            // an empty box leaves key.inspected empty, and no box is drawn.
            const Rect box = ElementBox(*placement, inspected_->index, host_.Conditions());
            if (box.width > 0 && box.height > 0) key.inspected = layout.panel.WindowRect(AreaOnPanel(*placement, {box.x, box.y, box.width, box.height}));
        }
    const bool any = key.outlines || key.inspected.width > 0 || !key.error.empty();
    // The canvas size is compared separately, since the key has where the panel is shown but not
    // the size of the room around it.
    changed = any && (!overlay_key_ || !(*overlay_key_ == key) || overlay_.width != layout.panel_room.width || overlay_.height != layout.panel_room.height);
    if (!any) {
        // With the key forgotten, the next overlay counts as changed even if it equals the last
        // one.
        overlay_key_.reset();
        return false;
    }
    if (!changed) return true;
    overlay_key_ = key;
    // Starts clear, so the panel shows through wherever nothing is drawn. The error goes on last
    // and covers outlines and box.
    overlay_ = Canvas(layout.panel_room.width, layout.panel_room.height, kClear);
    if (options_.outlines) DrawAreaOutlines(overlay_, host_.Placements(), layout.panel, ShownWindow().window->number);
    DrawInspectedBox(overlay_, layout, key.inspected);
    DrawPanelError(overlay_, layout);
    return true;
}

// Collects the side bar as strokes, compares them with the last drawing's and repaints where they
// differ. Strokes are in window coordinates while the canvas begins at `left`, hence the shifts by
// `left` below. Returns the repainted boxes in canvas coordinates.
std::vector<PixelBox> ViewerScreen::UpdateSidebar(const ViewerLayout& layout, bool rearranged) {
    strokes_.clear();
    SidebarWriter out(strokes_, layout.sidebar_left, layout.window.height, options_.zoom, buttons_, measures_);
    DrawSidebar(out);
    const int left = layout.panel_room.width;
    const Rect whole{left, 0, std::max(layout.window.width - left, 1), layout.window.height};
    std::vector<Rect> repaint;
    if (rearranged || sidebar_.width != whole.width || sidebar_.height != whole.height) {
        sidebar_ = Canvas(whole.width, whole.height, kViewerBack);
        repaint.push_back(whole);
    } else {
        // Where a stroke of this frame is not the last frame's, the side bar is painted again.
        const std::size_t common = std::min(strokes_.size(), shown_strokes_.size());
        // Strokes are compared by position in the list, so one inserted near the top makes those
        // after it differ as well. Both the old and the new reach are repainted: the old to wipe
        // what was there, the new to show what is.
        for (std::size_t i = 0; i < common; ++i)
            if (!(strokes_[i] == shown_strokes_[i])) repaint.push_back(StrokeReach(strokes_[i])), repaint.push_back(StrokeReach(shown_strokes_[i]));
        for (std::size_t i = common; i < strokes_.size(); ++i) repaint.push_back(StrokeReach(strokes_[i]));
        for (std::size_t i = common; i < shown_strokes_.size(); ++i) repaint.push_back(StrokeReach(shown_strokes_[i]));
    }
    std::vector<PixelBox> changed;
    for (const Rect& rect : repaint) {
        // Clipped to the canvas; a stroke wholly outside it costs nothing.
        const PixelBox box = Intersection(BoxOf(rect).Moved(-left, 0), Whole(sidebar_));
        if (box.Empty()) continue;
        // Each part painted whole, from the ground up: text laid twice over itself would darken.
        FillRect(sidebar_, {box.left, box.top, box.Width(), box.Height()}, kViewerBack);
        // The whole list is passed, not just the changed stroke, because the fill has also wiped
        // any unchanged neighbour that reaches into the box.
        PaintStrokes(sidebar_, strokes_, left, {box.left + left, box.top, box.Width(), box.Height()});
        changed.push_back(box);
    }
    // This drawing becomes the one to compare with next time, and the old list's memory is used
    // again.
    shown_strokes_.swap(strokes_);
    return changed;
}

// Goes through Layers(), so it uses up the changes that the next Layers() call would otherwise
// have reported.
Canvas ViewerScreen::Render() { return FlattenLayers(Layers()); }

// The element under inspection, boxed just outside the window pixels `rect` that show it; nothing for an empty one.
void ViewerScreen::DrawInspectedBox(Canvas& canvas, const ViewerLayout& layout, const Rect& rect) const {
    if (rect.width <= 0 || rect.height <= 0) return;
    const auto plot = [&](int x, int y) {
        if (canvas.Inside(x, y) && layout.panel_room.Contains(x, y)) canvas.At(x, y) = kInspectedBox;
    };
    // The lines run one pixel outside: a rectangle at x 10, 4 wide, gets its sides at 9 and 14,
    // leaving the element itself uncovered. plot drops what falls outside the panel's room.
    for (int x = rect.x - 1; x <= rect.x + rect.width; ++x) plot(x, rect.y - 1), plot(x, rect.y + rect.height);
    for (int y = rect.y - 1; y <= rect.y + rect.height; ++y) plot(rect.x - 1, y), plot(rect.x + rect.width, y);
}

// A panel file edit that could not be read: the panel stays, and says why over its top.
void ViewerScreen::DrawPanelError(Canvas& canvas, const ViewerLayout& layout) const {
    const std::string& error = panel_.PanelError();
    if (error.empty()) return;
    const int width = layout.panel_room.width;
    const int size = SidebarTextSize(options_.zoom);
    const int line_height = LineHeight(size);
    // Leaves 4 pixels free on either side; the floor of 1 keeps a very narrow window from asking
    // for a width of zero or less.
    std::vector<std::string> lines = WrapWords(error, std::max(1, width - 8), size);
    lines.insert(lines.begin(), "panel file not reloaded:");
    // The 6 extra pixels are 3 above and 3 below the text: three lines of 16 make a bar 54 high.
    FillRect(canvas, {0, 0, width, static_cast<int>(lines.size()) * line_height + 6}, kErrorBack);
    for (std::size_t i = 0; i < lines.size(); ++i) DrawText(canvas, 4, 3 + static_cast<int>(i) * line_height, lines[i], kErrorText, size);
}

void ViewerScreen::ToggleFailure(std::uint32_t key) {
    // Read before the change, as it decides both what is done and which word is recorded.
    const bool failed = host_.Conditions().failed.contains(key);
    if (failed) host_.Repair(key);
    else host_.Fail(key);
    const std::string line = (failed ? "repair " : "fail ") + std::to_string(key);
    Record(line);
    Log(line);
}

void ViewerScreen::SetNight(bool night) {
    host_.SetNight(night);
    const std::string line = std::string("lights ") + (night ? "night" : "day");
    Record(line);
    Log(line);
}

void ViewerScreen::SetUnits(bool metres) {
    if (!model_) return;
    model_->SetUnitsMetres(metres);
    Record(std::string("model units ") + (metres ? "metres" : "feet"));
}

void ViewerScreen::CycleFlight() {
    if (!model_) return;
    model_->CycleFlight();
    // The flight arrived at is recorded, not the cycling, so a replay does not depend on which
    // flight came before.
    Record(std::string("model flight ") + SimModel::FlightName(model_->CurrentFlight()));
}

void ViewerScreen::NudgeAltitude(double metres) {
    if (!model_) return;
    model_->NudgeAltitude(metres);
    // Recorded as the altitude reached, not as the nudge, for the same reason.
    Record("model altitude " + NumberText(model_->Altitude()));
}

// Named variables have token 0 and so go by their name.
std::string ViewerScreen::EntryKey(const CatalogueEntry& entry) const { return entry.token ? std::to_string(entry.token) : entry.name; }

// The panel is tried first, then the timeline, then the buttons. While inspecting, a click on the
// panel picks an element and does not reach the gauge.
void ViewerScreen::MouseDown(int x, int y) {
    sidebar_stale_ = true;
    if (const auto at = ShownPanelPoint(x, y)) {
        if (!inspecting_) return ClickPanel(at->x, at->y);
        // Inspecting, a click holds the element under the pointer, or lets go where there is none.
        inspected_ = host::InspectAt(host_, at->x, at->y, ShownWindow().window->number);
        holding_ = inspected_.has_value();
        if (inspected_) {
            const std::vector<InspectorLine> lines = InspectorLines();
            if (!lines.empty()) Output("inspect " + lines.front().text);
        }
        return;
    }
    if (timeline_.Contains(x, y) && model_) {
        // The press itself already jumps, through the MouseMove call, so a plain click on the
        // timeline works as a drag of no length.
        dragging_timeline_ = true;
        return MouseMove(x, y, true);
    }
    // The last button drawn under the point wins: the step buttons lie over their row.
    for (auto it = buttons_.rbegin(); it != buttons_.rend(); ++it) {
        if (!it->rect.Contains(x, y)) continue;
        // Copied, so that the function outlives its button if running it leads to buttons_ being
        // rebuilt.
        const auto action = it->action;
        action();
        return;
    }
}

void ViewerScreen::MouseMove(int x, int y, bool held) {
    if (dragging_timeline_ || inspecting_) sidebar_stale_ = true;
    if (dragging_timeline_ && model_) {
        // Ends the drag also when no MouseUp came, as when the button was released outside the
        // window.
        if (!held) {
            dragging_timeline_ = false;
            return;
        }
        // Divided by width - 1 so that the last pixel gives exactly 1: on a timeline 101 wide, 25
        // pixels in is 0.25, or 50 s of a 200 s profile. Dragging past an end holds at that end.
        const double part = timeline_.width > 1 ? std::clamp(static_cast<double>(x - timeline_.x) / (timeline_.width - 1), 0.0, 1.0) : 0.0;
        const double seconds = part * model_->Profile().Duration();
        // Skips a move that changes nothing, unless another flight is on, in which case the jump
        // is what brings the profile back.
        if (seconds != model_->ProfileTime() || model_->CurrentFlight() != SimModel::Flight::kProfile) JumpProfile(seconds);
        return;
    }
    if (inspecting_ && !holding_) InspectAt(x, y);
}

void ViewerScreen::MouseUp(int, int) {
    dragging_timeline_ = false;
    sidebar_stale_ = true;
}

void ViewerScreen::InspectAt(int x, int y) {
    const auto at = ShownPanelPoint(x, y);
    if (!at) return;  // over the side bar the last element stays, so that its lines can be clicked
    // The qualifier is needed: inside the class the plain name finds this method, not the free
    // function.
    inspected_ = host::InspectAt(host_, at->x, at->y, ShownWindow().window->number);
}

void ViewerScreen::ToggleInspecting() {
    inspecting_ = !inspecting_;
    holding_ = false;
    inspected_.reset();
}

std::vector<InspectorLine> ViewerScreen::InspectorLines() const {
    // Described anew on each call, so the lines follow the gauge's present state.
    if (!inspected_) return {};
    return DescribeElement(host_, *inspected_);
}

void ViewerScreen::ClickPanel(int panel_x, int panel_y) {
    const int window = ShownWindow().window->number;
    const ClickResult target = host_.Target(panel_x, panel_y, window);
    // The target is found and recorded before the click is carried out, since the click may change
    // what lies there, and one that fails is in the recording all the same.
    RecordClick(panel_x, panel_y, target);
    try {
        host_.Click(panel_x, panel_y, window);
    } catch (const HostError& error) {
        ReportError(error);
    }
}

// Writes the click by gauge name and point within the gauge, with the panel point in a trailing
// comment, such as "click altimeter 12 30  # panel 212, 130: area 3". Where there is no gauge, the
// panel point itself is written.
void ViewerScreen::RecordClick(int panel_x, int panel_y, const ClickResult& target) {
    std::string line;
    if (target.placement != nullptr) {
        line = "click " + target.placement->name + " " + std::to_string(target.point.x) + " " + std::to_string(target.point.y) + "  # panel " +
               std::to_string(panel_x) + ", " + std::to_string(panel_y) +
               (target.area ? ": area " + std::to_string(target.area->record) : std::string(": no mouse area"));
    } else {
        line = "click " + std::to_string(panel_x) + " " + std::to_string(panel_y) + "  # no gauge there";
    }
    Record(line);
    // The log line is cut before the two spaces and the comment sign, leaving "click altimeter 12
    // 30".
    if (recording_.On()) Log("recorded: " + line.substr(0, line.find("  #")));
}

int ViewerScreen::CursorAt(int x, int y) const {
    const auto at = ShownPanelPoint(x, y);
    if (!at || inspecting_) return kArrowCursor;
    const ClickResult target = host_.Target(at->x, at->y, ShownWindow().window->number);
    // Relies on Target giving a placement whenever it gives an area. An area of a gauge that has
    // not registered for the mouse shows the plain arrow.
    if (target.area == nullptr || !target.placement->mouse_registered) return kArrowCursor;
    return target.area->rect->cursor;
}

void ViewerScreen::Select(int step) {
    const int count = static_cast<int>(CatalogueFor(host_.Variables()).size());
    if (count == 0) return;
    // Adding count keeps the sum from going negative, so the selection wraps: of 12 entries, up
    // from 0 gives 11.
    selected_ = (selected_ + step + count) % count;
}

// Reads the value back from the store after the change, so what is recorded is what the variable
// ended up with, limits and rounding included. BCD figures are written as four hex digits, which
// keeps their digits as they stand.
void ViewerScreen::RecordSetting(const CatalogueEntry& entry) {
    const VariableStore& variables = host_.Variables();
    if (entry.kind == VariableKind::kNamed) {
        if (const double* named = variables.Named(entry.name)) Record("register " + entry.name + " " + NumberText(*named));
        return;
    }
    if (IsBcd(entry.kind)) Record("set " + std::to_string(entry.token) + " bcd " + Hex(variables.Raw32(entry.token), 4));
    else Record("set " + std::to_string(entry.token) + " " + NumberText(variables.Float(entry.token)));
}

void ViewerScreen::StepSelected(int direction, bool shift) {
    // Built again, because variables may have appeared since the last drawing; the selection is
    // then checked against the new length.
    catalogue_ = CatalogueFor(host_.Variables());
    if (selected_ < 0 || selected_ >= static_cast<int>(catalogue_.size())) return;
    const CatalogueEntry& entry = catalogue_[static_cast<std::size_t>(selected_)];
    StepEntry(entry, host_.Variables(), direction, shift ? 10 : 1);
    RecordSetting(entry);
}

void ViewerScreen::FinishTyping() {
    // Typing ends whether or not the text can be read. Refused text is logged, and nothing is set
    // or recorded.
    typing_ = false;
    catalogue_ = CatalogueFor(host_.Variables());
    if (selected_ < 0 || selected_ >= static_cast<int>(catalogue_.size())) return;
    const CatalogueEntry& entry = catalogue_[static_cast<std::size_t>(selected_)];
    if (!SetEntry(entry, host_.Variables(), typed_)) return Log("cannot read '" + typed_ + "' as a value for " + entry.label);
    RecordSetting(entry);
}

void ViewerScreen::Screenshot() {
    // The number goes up before the write, so a failed screenshot uses up its number.
    const std::string file = "gauge-host-view-" + std::to_string(++screenshots_) + ".png";
    try {
        WritePng(PanelPicture(), file);
        Log("wrote " + file);
        std::error_code error;  // a folder that went away leaves the name as it is
        Output("wrote " + (std::filesystem::current_path(error) / file).string());
    } catch (const HostError& error) {
        ReportError(error);
    }
}

// While a value is being typed, each key goes to the text, so letters such as q do not act as
// commands until Enter or Escape.
void ViewerScreen::Key(ViewerKey key, char c, bool shift) {
    sidebar_stale_ = true;
    if (typing_) {
        if (key == ViewerKey::kEnter) return FinishTyping();
        if (key == ViewerKey::kEscape) {
            typing_ = false;
            return;
        }
        if (key == ViewerKey::kBackspace && !typed_.empty()) typed_.pop_back();
        // The cast matters: isalnum is undefined for a negative char. Letters are let in so that
        // words and hex figures can be typed, up to 24 characters.
        if (key == ViewerKey::kChar && typed_.size() < 24 && (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+'))
            typed_ += c;
        return;
    }
    switch (key) {
        case ViewerKey::kUp: return Select(-1);
        case ViewerKey::kDown: return Select(+1);
        case ViewerKey::kLeft: return StepSelected(-1, shift);
        case ViewerKey::kRight: return StepSelected(+1, shift);
        case ViewerKey::kEnter:
            typing_ = true;
            typed_.clear();
            return;
        case ViewerKey::kEscape: quit_ = true; return;
        case ViewerKey::kPageUp:
        // 10 metres a press, 100 with shift, downwards for Page Down.
        case ViewerKey::kPageDown: return NudgeAltitude((key == ViewerKey::kPageUp ? 10.0 : -10.0) * (shift ? 10 : 1));
        case ViewerKey::kBackspace:
        case ViewerKey::kHome:
        case ViewerKey::kEnd: return;
        case ViewerKey::kTab: return ShowNextWindow(shift ? -1 : +1);
        case ViewerKey::kChar: break;
    }
    // Letters act alike in either case; where shift matters, as for w, the flag decides.
    switch (std::tolower(static_cast<unsigned char>(c))) {
        case 'q': quit_ = true; break;
        case 'o': options_.outlines = !options_.outlines; break;
        case 'c': SetRecording(!recording_.On()); break;
        case 'v': options_.variables = !options_.variables; break;
        case 'e': options_.events = !options_.events; break;
        case 'h': show_help_ = !show_help_; break;
        case 's': Screenshot(); break;
        case 'w': ShowNextWindow(shift ? -1 : +1); break;
        case 'l': SetNight(!host_.Conditions().night); break;
        case 'i': ToggleInspecting(); break;
        case 'x':
            // The gauge may be gone or have fewer elements by now, so both are checked before an
            // expectation is recorded from it.
            if (inspected_)
                if (const GaugePlacement* placement = host_.FindPlacement(inspected_->gauge); placement && inspected_->index < placement->elements.size())
                    RecordLine(ElementExpectation(*placement, inspected_->index));
            break;
        case 'k': Reinstall(); break;
        case ' ': paused_ = !paused_; break;
        case '.': Step(); break;
        case 'b':
            if (model_) JumpProfile(model_->ProfileTime() - kJumpSeconds);
            break;
        case 'f':
            if (model_) JumpProfile(model_->ProfileTime() + kJumpSeconds);
            break;
        case 'p': CycleFlight(); break;
        case 'r':
            if (model_) JumpProfile(0.0);
            break;
        case 'u':
            if (model_) SetUnits(!model_->UnitsMetres());
            break;
        case '[': ChangeSpeed(-1); break;
        case ']': ChangeSpeed(+1); break;
        default: break;
    }
}

}  // namespace host
