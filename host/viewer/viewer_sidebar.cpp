// The viewer's side bar, section by section, from the top down.
#include <algorithm>
#include <cmath>
#include <set>

#include "fixed_text.h"
#include "live_feed.h"
#include "sim_model.h"
#include "text.h"
#include "viewer_screen.h"
#include "viewer_palette.h"

namespace host {
namespace {

// Marks what should catch the eye across the sections: a value that changed lately, the paused
// clock, trouble in the feed's counts and the inspector's headings.
constexpr Rgb kChanged = 0xFFD040;
constexpr Rgb kButton = 0x34495E;
constexpr Rgb kOn = 0x1E6B52;
constexpr Rgb kFailed = 0x8E2B22;
constexpr Rgb kWarningText = 0xFF9A80;
constexpr Rgb kPickable = 0x22303C;  // an inspector line a click records
constexpr Rgb kTimeline = 0x2C3E50;
constexpr Rgb kTimelineFlown = 0x3D7EA6;
constexpr Rgb kTimelineHand = 0xFFD040;

// Every failure key the gauges on the panel name, for the side bar's buttons.
std::set<std::uint32_t> FailureKeys(const PanelHost& host) {
    // A set, so a failure named by several elements gets one button, and ascending order keeps
    // each button in the same place from one drawing to the next.
    std::set<std::uint32_t> keys;
    for (const auto& placement : host.Placements())
        for (const ElementRecord& record : placement->elements)
            for (const gauge::FailureRecord& failure : record.failures) keys.insert(failure.key);
    return keys;
}

// The separator goes in only once there is text before it, so "A" and "B" give "A, B", and an
// empty list gives an empty string.
std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

constexpr const char* kHelp[] = {
    "up/down pick a variable, left/right step it (shift: ten steps), enter: type a value",
    "pgup/pgdn: altitude +-10 m (manual flight)",
    "p flight  r restart  u units",
    "space pause  . one frame  b f ten seconds back, on  [ ] speed",
    "i inspect: point at the panel, click to hold; x records its check",
    "k install every gauge again  c record the session",
    "o areas  tab or w: next window (shift: back)  l lights",
    "v variables  e events  s screenshot  q or esc quit",
};

}  // namespace

// Each section starts at the writer's current line and leaves it below what it wrote, so the order
// here is the order on screen. The events come last because they fill whatever height remains.
// Drawing also renews state used between drawings: the timeline's place, the catalogue and the
// button actions, which run later, when clicked, and so read the state of that moment.
void ViewerScreen::DrawSidebar(SidebarWriter& out) {
    DrawControls(out);
    DrawWarnings(out);
    if (inspecting_) DrawInspector(out);
    DrawVariables(out);
    DrawEvents(out);
}

void ViewerScreen::DrawControls(SidebarWriter& out) {
    out.Text(0, "gauge-host view", kViewerHeading);
    // Below normal speed two decimals are kept, since a fraction would be lost in a whole number:
    // 0.5 shows as x0.50, while 4 shows as x4.
    const std::string speed = "x" + Fixed(Speed(), Speed() < 1 ? 2 : 0);
    out.Text(17, Fixed(clock_.Seconds(), 1) + " s  " + Fixed(clock_.Rate(), 0) + "/s  " + speed + (paused_ ? "  paused" : ""), paused_ ? kChanged : kViewerDim);
    out.NextLine();
    // Returns the next free column, as Button does, so that this group and the speed group can be
    // chained in either arrangement below.
    const auto pause_button = [&](int column) {
        column = out.Button(column, paused_ ? "run" : "pause", [this] { paused_ = !paused_; }, paused_ ? kOn : kButton);
        return out.Button(column, "step", [this] { Step(); }, kButton);
    };
    const auto speed_buttons = [&](int column) {
        column = out.Button(column, "slower", [this] { ChangeSpeed(-1); }, kButton);
        // Shows the current speed between its two neighbours; its action is empty, so a click on
        // it does nothing.
        column = out.Button(column, speed, [] {}, kButton);
        return out.Button(column, "faster", [this] { ChangeSpeed(+1); }, kButton);
    };
    if (model_) {
        int column = out.Button(0, std::string("flight: ") + SimModel::FlightName(model_->CurrentFlight()), [this] { CycleFlight(); }, kButton);
        column = out.Button(column, "restart", [this] { JumpProfile(0.0); }, kButton);
        pause_button(column);
        out.NextLine();
        column = out.Button(0, model_->UnitsMetres() ? "units: metres" : "units: feet", [this] { SetUnits(!model_->UnitsMetres()); }, kButton);
        speed_buttons(column);
        out.NextLine();
        // Height is measured above the ground: an altitude of 120 m over ground at 20 m reads as
        // height 100.0 m.
        out.Text(0, "height " + Fixed(model_->Altitude() - model_->Ground(), 1) + " m  altitude " + Fixed(model_->Altitude(), 1) + " m" +
                        (model_->GearMoving() ? "  gear moving" : ""),
                 kViewerDim);
        out.NextLine();
    } else {
        // Without a model there are no flight, restart or unit buttons, so both groups share one
        // row.
        speed_buttons(pause_button(0));
        out.NextLine();
    }
    {
        const WindowLayout& shown = ShownWindow();
        const std::size_t count = panel_.Layout().windows.size();
        // The index counts from 0 and the label from 1: index 0 of three windows reads "window
        // 1/3".
        std::string label = "window " + std::to_string(shown_window_ + 1) + "/" + std::to_string(count) + ": " + shown.window->Label() +
                            (shown.window->Visible() ? "" : " (hidden)");
        // A gauge viewed without a panel file is named by itself and its source instead. The
        // checks run in this order because front() needs a gauge to exist and the name needs a
        // placement.
        if (!panel_.File().from_file && !shown.gauges.empty() && shown.gauges.front().placement != nullptr)
            label = "gauge " + shown.gauges.front().placement->name + " alone, from " + panel_.File().source;
        out.Button(0, label, [this] { ShowNextWindow(+1); }, kButton);
        out.NextLine();
        int column = out.Button(0, host_.Conditions().night ? "lights: night" : "lights: day", [this] { SetNight(!host_.Conditions().night); }, kButton);
        for (const std::uint32_t key : FailureKeys(host_)) {
            const bool failed = host_.Conditions().failed.contains(key);
            // The label tells what a click will do, not the present state, which the colour gives.
            // The key is captured by value because the loop variable is gone by the time of the
            // click.
            column = out.Button(column, (failed ? "repair " : "fail ") + std::to_string(key), [this, key] { ToggleFailure(key); }, failed ? kFailed : kButton);
        }
        out.NextLine();
    }
    int column = out.Button(0, options_.outlines ? "areas: on" : "areas: off", [this] { options_.outlines = !options_.outlines; }, options_.outlines ? kOn : kButton);
    column = out.Button(column, inspecting_ ? "inspect: on" : "inspect: off", [this] { ToggleInspecting(); }, inspecting_ ? kOn : kButton);
    column = out.Button(column, recording_.On() ? "record: on" : "record: off", [this] { SetRecording(!recording_.On()); }, recording_.On() ? kOn : kButton);
    column = out.Button(column, "reinstall", [this] { Reinstall(); }, kButton);
    out.Button(column, "help", [this] { show_help_ = !show_help_; }, show_help_ ? kOn : kButton);
    out.NextLine();
    // DrawTimeline uses the model without checking it, so it may be called only when there is one.
    if (model_) DrawTimeline(out);
    if (show_help_)
        for (const char* help : kHelp) out.Wrapped(0, help, kViewerDim);
    if (feed_) {
        const FeedCounts& counts = feed_->Counts();
        out.Text(0, "feed " + feed_->Describe() + ": " + std::to_string(counts.lines) + " lines", kViewerDim);
        out.NextLine();
        // Once the feed has made as many variables as it may, the count gains "(all)" and the line
        // is highlighted, as it is for bad or lost lines.
        const bool full = counts.made >= feed_->MostMade();
        // A feed that can't count its drops shows "?" rather than a 0 that would read as none
        // lost.
        out.Text(2,
                 std::to_string(counts.malformed) + " bad, " + (feed_->CountsDrops() ? std::to_string(counts.dropped) : std::string("?")) + " lost, " +
                     std::to_string(counts.made) + (full ? " (all) " : " ") + "of " + std::to_string(feed_->MostMade()) + " made",
                 counts.malformed || counts.dropped || full ? kChanged : kViewerDim);
        out.NextLine();
    }
}

// The profile's time line: a click or a drag flies it from there, the buttons ten seconds either way.
void ViewerScreen::DrawTimeline(SidebarWriter& out) {
    const double duration = model_->Profile().Duration();
    const double now = model_->ProfileTime();
    int column = out.Button(0, "-10 s", [this] { JumpProfile(model_->ProfileTime() - kJumpSeconds); }, kButton);
    const std::string time = Fixed(now, 1) + " / " + Fixed(duration, 0) + " s";
    const int time_columns = static_cast<int>(time.size()) + 1;
    // The bar takes the columns left over by the buttons and the time text. "12.3 / 300 s" is 12
    // characters, so 13 columns are set aside for it. The result can be small or negative, hence
    // the floor of 4, which must be the same for the bar's width and for the column after it.
    const int bar_columns = kSidebarColumns - column - time_columns - 7;
    const int advance = out.Advance();
    const Rect bar{out.Left() + column * advance, out.y + 2, std::max(bar_columns, 4) * advance, out.LineHeight() - 6};
    out.Fill(bar, kTimeline);
    // The last pixel is width - 1, so 30 s of 120 on a bar 101 pixels wide gives 25. The clamp
    // keeps a time outside the profile on the bar, and a duration of zero avoids the division and
    // leaves the hand at the start.
    const int flown = duration > 0 ? static_cast<int>(std::lround((bar.width - 1) * std::clamp(now / duration, 0.0, 1.0))) : 0;
    // Dimmed when another flight is on, since the profile's time is then not what moves the model.
    out.Fill({bar.x, bar.y, flown, bar.height}, model_->CurrentFlight() == SimModel::Flight::kProfile ? kTimelineFlown : kViewerDim);
    // Three pixels wide and centred on the flown position, standing out two pixels above and below
    // the bar.
    out.Fill({bar.x + flown - 1, bar.y - 2, 3, bar.height + 4}, kTimelineHand);
    // The area for the pointer has the bar's exact left edge and width, so positions along it
    // match what is drawn, but is taller than the bar and so easier to hit.
    timeline_ = {bar.x, out.y, bar.width, out.LineHeight() - 2};
    column += std::max(bar_columns, 4) + 1;
    column = out.Button(column, "+10 s", [this] { JumpProfile(model_->ProfileTime() + kJumpSeconds); }, kButton);
    out.Text(column, time, kViewerDim);
    out.NextLine();
}

// Warnings stay here until dismissed, the oldest first.
void ViewerScreen::DrawWarnings(SidebarWriter& out) {
    const auto& warnings = log_.Warnings();
    if (warnings.empty()) return;
    out.Gap();
    out.Text(0, "warnings", kWarningText);
    out.Button(9, "dismiss all", [this] { log_.DismissAll(); }, kButton);
    out.NextLine();
    constexpr std::size_t kShown = 4;
    // At most four are shown, so that a burst of warnings can't push the other sections away; with
    // six, the line below says "and 2 more".
    for (std::size_t i = 0; i < warnings.size() && i < kShown; ++i) {
        const auto& warning = warnings[i];
        // Dismiss goes by position in the log's list, so this loop must count from the list's
        // start.
        out.Button(0, "x", [this, i] { log_.Dismiss(i); }, kButton);
        out.Wrapped(2, warning.entry.Line() + (warning.times > 1 ? " (" + std::to_string(warning.times) + " times)" : ""), kWarningText);
    }
    if (warnings.size() > kShown) {
        out.Text(2, "and " + std::to_string(warnings.size() - kShown) + " more", kViewerDim);
        out.NextLine();
    }
}

void ViewerScreen::DrawInspector(SidebarWriter& out) {
    out.Gap();
    out.Text(0, holding_ ? "inspector: held" : "inspector", kViewerHeading);
    out.Text(18, holding_ ? "a click on the panel lets go" : "click the panel to hold", kViewerDim);
    out.NextLine();
    const std::vector<InspectorLine> lines = InspectorLines();
    if (lines.empty()) {
        out.Wrapped(0, "point at the panel to see what is drawn there", kViewerDim);
        return;
    }
    for (const InspectorLine& line : lines) {
        std::function<void()> action;
        // The text is copied into the action because the lines are local and gone before a click
        // comes.
        if (!line.scenario_line.empty()) action = [this, copy = line.scenario_line] { RecordLine(copy); };
        // Choosing an element takes precedence over recording when a line offers both. It also
        // holds the element, so that the choice stays when the pointer moves on.
        if (line.select)
            action = [this, index = *line.select] {
                inspected_->index = index;
                holding_ = true;
            };
        // Only lines with an action are shaded, which is how the user tells what can be clicked.
        out.Wrapped(0, line.text, line.heading ? kChanged : kViewerText, action, action ? kPickable : 0);
    }
    out.Text(0, "a click on a shaded line records its check", kViewerDim);
    out.NextLine();
}

void ViewerScreen::DrawVariables(SidebarWriter& out) {
    out.Gap();
    out.Text(0, options_.variables ? "variables" : "variables (v shows them)", kViewerHeading);
    // Built anew at each drawing, so positions in it can shift; the selection is an index into it
    // and is clamped below for that reason.
    catalogue_ = CatalogueFor(host_.Variables());
    const auto install_only = InstallOnlyVariables();
    // Shown only with the list open, as the longer heading of the closed list would run into
    // column 11.
    if (options_.variables && !install_only.empty()) out.Text(11, "install: read only as a gauge installs", kViewerDim);
    out.NextLine();
    if (!options_.variables) catalogue_.clear();
    // With 12 entries the range is 0 to 11. For an empty list the inner max keeps the upper bound
    // at 0, as clamp needs bounds in order.
    selected_ = std::clamp(selected_, 0, std::max(0, static_cast<int>(catalogue_.size()) - 1));
    const int advance = out.Advance();
    for (int i = 0; i < static_cast<int>(catalogue_.size()); ++i) {
        const CatalogueEntry& entry = catalogue_[static_cast<std::size_t>(i)];
        std::string value = typing_ && i == selected_ ? typed_ + "_" : FormatEntry(entry, host_.Variables());
        auto& shown = shown_values_[EntryKey(entry)];
        const long long frames = clock_.Frames();
        // Half-typed text is not stored, so typing alone never counts as a change of the variable.
        if (shown.first != value && !(typing_ && i == selected_)) shown = {value, frames};
        // A change stays highlighted for one virtual second: at 18 frames a second, one seen at
        // frame 100 is lit through frame 117. Nothing is lit before the first frame has run, when
        // every value is new.
        const bool recent = frames - shown.second < static_cast<long long>(clock_.Rate()) && frames > 0;
        const Rect row{out.Left() - 4, out.y - 1, (kSidebarColumns - 7) * advance, out.LineHeight()};
        if (i == selected_) out.Fill(row, kViewerSelected);
        // Added straight to the list because the row is already painted; a click on it selects the
        // variable.
        buttons_.push_back({row, [this, i] { selected_ = i; }, entry.label});
        out.Text(0, entry.token ? std::to_string(entry.token) : "", kViewerDim);
        out.Text(4, entry.label, kViewerText, 10);
        out.Text(14, value, recent ? kChanged : kViewerText, 21);
        // Entries without a token can't be looked up among the install-only variables, which are
        // kept by token.
        const auto readers = entry.token ? install_only.find(entry.token) : install_only.end();
        const bool changed = readers != install_only.end() && readers->second.changed;
        if (readers != install_only.end()) out.Text(36, "install", changed ? kChanged : kViewerDim, 8);
        const int steps = kSidebarColumns - 6;
        // StepSelected acts on the selection and takes no row, so the row is selected first.
        out.Button(steps, "-", [this, i] {
            selected_ = i;
            StepSelected(-1, false);
        }, kButton);
        out.Button(steps + 2, "+", [this, i] {
            selected_ = i;
            StepSelected(+1, false);
        }, kButton);
        out.NextLine();
        if (changed) out.Wrapped(4, "takes effect at the next install (k, or reinstall): " + Joined(readers->second.gauges), kChanged, [this] { Reinstall(); });
    }
}

// The newest entries that fit, each wrapped, in the order they happened.
void ViewerScreen::DrawEvents(SidebarWriter& out) {
    out.Gap();
    out.Text(0, options_.events ? "events" : "events (e shows them)", kViewerHeading);
    out.NextLine();
    if (!options_.events) return;
    // The whole lines left below: a height of 600 with 480 used and lines of 20 gives 6. Zero when
    // the sections above have already filled the bar.
    const int room = std::max(0, (out.Height() - out.y) / out.LineHeight());
    std::vector<const LogEntry*> shown;
    int lines = 0;
    const auto& entries = log_.Entries();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        const int needs = static_cast<int>(out.WrappedLines(0, it->Line()).size());
        // Stops at the first entry that doesn't fit instead of trying older, shorter ones, so the
        // events shown have no gap between them.
        if (lines + needs > room) break;
        lines += needs;
        // Pointers into the log are enough, as nothing changes it before they are drawn.
        shown.push_back(&*it);
    }
    // They were gathered newest first, so walking backwards puts the newest at the bottom.
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
        const LogEntry& entry = **it;
        out.Wrapped(0, entry.Line(), entry.kind == LogKind::kWarning ? kWarningText : entry.kind == LogKind::kEvent ? kViewerText : kViewerDim);
    }
}

}  // namespace host
