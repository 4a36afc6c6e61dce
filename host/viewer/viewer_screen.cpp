#include "viewer_screen.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <set>

#include "area_outlines.h"
#include "hex.h"
#include "host_error.h"
#include "live_feed.h"
#include "png_writer.h"
#include "renderer.h"
#include "sim_model.h"
#include "text.h"

namespace host {
namespace {

constexpr Rgb kSidebarBack = 0x181A1C;
constexpr Rgb kText = 0xD8D8D8;
constexpr Rgb kDim = 0x808080;
constexpr Rgb kHeading = 0x40D0FF;
constexpr Rgb kChanged = 0xFFD040;
constexpr Rgb kSelected = 0x2C3E50;
constexpr Rgb kButton = 0x34495E;
constexpr Rgb kFailed = 0x8E2B22;
constexpr Rgb kOffPanel = 0x0C0D0E;       // the room a smaller window leaves
constexpr Rgb kErrorBack = 0x5A1410;
constexpr Rgb kErrorText = 0xFFE0D8;
constexpr double kSpeeds[] = {0.25, 0.5, 1, 2, 4, 8, 16};
constexpr std::size_t kLogLines = 200;

std::string Fixed(double value, int decimals) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// Every failure key the gauges on the panel name, for the side bar's buttons.
std::set<std::uint32_t> FailureKeys(const PanelHost& host) {
    std::set<std::uint32_t> keys;
    for (const auto& placement : host.Placements())
        for (const ElementRecord& record : placement->elements)
            for (const gauge::FailureRecord& failure : record.failures) keys.insert(failure.key);
    return keys;
}

// The side bar lays its text out in columns as wide as a digit.
int SidebarTextSize(int zoom) { return zoom >= 2 ? kLargeTextSize : kTextSize; }
int SidebarColumnWidth(int zoom) { return TextWidth("0", SidebarTextSize(zoom)); }

void FillRect(Canvas& canvas, const Rect& rect, Rgb colour) {
    for (int y = std::max(rect.y, 0); y < std::min(rect.y + rect.height, canvas.height); ++y)
        for (int x = std::max(rect.x, 0); x < std::min(rect.x + rect.width, canvas.width); ++x) canvas.At(x, y) = colour;
}

}  // namespace

ViewerScreen::ViewerScreen(PanelHost& host, LivePanel& panel, VirtualClock& clock, SoundDevice* sound, SimModel* model, LiveFeed* feed,
                           ViewerOptions options)
    : host_(host), panel_(panel), clock_(clock), frames_(host, clock, sound), model_(model), feed_(feed), options_(std::move(options)) {
    options_.zoom = std::clamp(options_.zoom, static_cast<int>(kZooms.low), static_cast<int>(kZooms.high));
    previous_on_event_ = host_.on_event;
    host_.on_event = [this](const Event& event) {
        // The event first, then what the model made of it.
        Log("event " + Hex(event.id) + " value " + std::to_string(event.value));
        if (previous_on_event_) previous_on_event_(event);
    };
    previous_on_warning_ = host_.on_warning;
    host_.on_warning = [this](const std::string& message) {
        if (previous_on_warning_) previous_on_warning_(message);
        Log("warning: " + message);
    };
    if (model_) model_->on_note = [this](const std::string& note) { Log("model: " + note); };
    if (feed_) {
        feed_->on_malformed = [this](const std::string& report) {
            const std::uint64_t bad = feed_->Counts().malformed;
            // Every refused line is counted; the first few are reported, then the 10th, the 100th, the 1000th...,
            // so that a flood of them says so in a handful of lines.
            std::uint64_t tenfold = 10;
            while (tenfold < bad && tenfold <= UINT64_MAX / 10) tenfold *= 10;
            if (bad <= 5 || bad == tenfold) Output("feed: malformed " + report + " (" + std::to_string(bad) + " so far)");
        };
    }
    panel_.on_note = [this](const std::string& note) {
        Log(note);
        Output(note);
    };
    // What the panel's first load had to say, before the screen listened.
    for (const std::string& line : panel_.LoadReport()) Log(line);
}

ViewerScreen::~ViewerScreen() {
    host_.on_event = previous_on_event_;
    host_.on_warning = previous_on_warning_;
    if (model_) model_->on_note = nullptr;
    if (feed_) feed_->on_malformed = nullptr;
    panel_.on_note = nullptr;
}

void ViewerScreen::Log(const std::string& line) {
    log_.push_back(Fixed(clock_.Seconds(), 1) + " " + line);
    while (log_.size() > kLogLines) log_.pop_front();
}

void ViewerScreen::Output(const std::string& line) {
    if (on_output) on_output(line);
}

void ViewerScreen::Frame() {
    const auto feed = [this] { feed_->Poll(host_.Variables()); };
    try {
        frames_.Run(paused_ ? nullptr : model_, feed_ ? feed : std::function<void()>());
    } catch (const HostError& error) {
        // A gauge that fails every frame is reported once.
        if (errors_seen_[error.what()]++ == 0) {
            Log(std::string("error: ") + error.what());
            Output(std::string("gauge-host: ") + error.what());
        }
    }
}

void ViewerScreen::CheckFiles() {
    panel_.ReloadChanged();
    if (panel_.ReloadPanelIfChanged()) shown_window_ = std::min(shown_window_, panel_.Layout().windows.size() - 1);
}

const WindowLayout& ViewerScreen::ShownWindow() const { return panel_.Layout().windows.at(std::min(shown_window_, panel_.Layout().windows.size() - 1)); }

void ViewerScreen::ShowNextWindow(int step) {
    const auto count = static_cast<int>(panel_.Layout().windows.size());
    shown_window_ = static_cast<std::size_t>(((static_cast<int>(shown_window_) + step) % count + count) % count);
    Log("window " + ShownWindow().Describe());
}

gauge::PixelSize ViewerScreen::PanelArea() const {
    gauge::PixelSize area{1, 1};
    for (const WindowLayout& window : panel_.Layout().windows) area = {std::max(area.width, window.size.width), std::max(area.height, window.size.height)};
    return area;
}

bool ViewerScreen::OnShownWindow(int x, int y) const {
    const gauge::PixelSize size = ShownWindow().size;
    return x >= 0 && y >= 0 && x < size.width * options_.zoom && y < size.height * options_.zoom;
}

gauge::PixelSize ViewerScreen::WindowSize() const {
    const gauge::PixelSize panel = PanelArea();
    const int sidebar = options_.sidebar ? kSidebarColumns * SidebarColumnWidth(options_.zoom) + 16 : 0;
    const int sidebar_height = options_.sidebar ? 48 * SidebarLineHeight(options_.zoom) : 0;
    return {panel.width * options_.zoom + sidebar, std::max(panel.height * options_.zoom, sidebar_height)};
}

Canvas ViewerScreen::PanelPicture() const { return ComposePanel(host_.Placements(), ShownWindow().Scene(), host_.Conditions()); }

Canvas ViewerScreen::Render() {
    const gauge::PixelSize window = WindowSize();
    Canvas canvas(window.width, window.height, kSidebarBack);
    const gauge::PixelSize area = PanelArea();
    const Canvas panel = PanelPicture();
    const int zoom = options_.zoom;
    for (int y = 0; y < area.height * zoom; ++y)
        for (int x = 0; x < area.width * zoom; ++x) {
            const int px = x / zoom, py = y / zoom;
            canvas.At(x, y) = panel.Inside(px, py) ? panel.At(px, py) : kOffPanel;
        }
    if (options_.outlines) DrawAreaOutlines(canvas, host_.Placements(), zoom, 0, 0, ShownWindow().window->number);
    DrawPanelError(canvas);
    buttons_.clear();
    if (options_.sidebar) DrawSidebar(canvas, area.width * zoom + 8);
    return canvas;
}

// A panel file edit that could not be read: the panel stays, and says why over its top.
void ViewerScreen::DrawPanelError(Canvas& canvas) const {
    const std::string& error = panel_.PanelError();
    if (error.empty()) return;
    const int width = PanelArea().width * options_.zoom;
    const int size = SidebarTextSize(options_.zoom);
    const int line_height = LineHeight(size);
    std::vector<std::string> lines = FitLines(error, std::max(1, width - 8), size);
    lines.insert(lines.begin(), "panel file not reloaded:");
    FillRect(canvas, {0, 0, width, static_cast<int>(lines.size()) * line_height + 6}, kErrorBack);
    for (std::size_t i = 0; i < lines.size(); ++i) DrawText(canvas, 4, 3 + static_cast<int>(i) * line_height, lines[i], kErrorText, size);
}

void ViewerScreen::ToggleFailure(std::uint32_t key) {
    const bool failed = host_.Conditions().failed.contains(key);
    if (failed) host_.Repair(key);
    else host_.Fail(key);
    Log((failed ? "repair " : "fail ") + std::to_string(key));
}

void ViewerScreen::DrawSidebar(Canvas& canvas, int left) {
    const int size = SidebarTextSize(options_.zoom);
    const int line_height = SidebarLineHeight(options_.zoom);
    const int advance = SidebarColumnWidth(options_.zoom);
    int y = 6;
    // Text from a column, cut off `columns` later (the side bar's edge unless given).
    const auto text = [&](int column, const std::string& words, Rgb colour, int columns = kSidebarColumns) {
        const int x = left + column * advance;
        DrawText(canvas, x, y, words, colour, size, {.right = std::min(x + columns * advance - advance / 2, left + kSidebarColumns * advance)});
    };
    // A button ends at the side bar's edge, as its text does.
    const auto button = [&](int column, const std::string& label, std::function<void()> action, Rgb colour = kButton) {
        const int width = std::min(TextWidth(label, size) + 4, (kSidebarColumns - column) * advance);
        const Rect rect{left + column * advance - 2, y, width, line_height - 2};  // rows of buttons two pixels apart
        FillRect(canvas, rect, colour);
        text(column, label, kText);
        buttons_.push_back({rect, std::move(action)});
        // The next free column, half a column clear of this button.
        return column + (width + advance / 2 + advance - 1) / advance;
    };
    const auto next_line = [&] { y += line_height; };

    text(0, "gauge-host view", kHeading);
    text(17, Fixed(clock_.Seconds(), 1) + " s  " + Fixed(clock_.Rate(), 0) + "/s", kDim);
    next_line();
    if (model_) {
        int column = button(0, std::string("flight: ") + SimModel::FlightName(model_->CurrentFlight()), [this] { model_->CycleFlight(); });
        column = button(column, "restart", [this] { model_->RestartProfile(); });
        button(column, paused_ ? "paused" : "pause", [this] { paused_ = !paused_; });
        next_line();
        column = button(0, model_->UnitsMetres() ? "units: metres" : "units: feet", [this] { model_->SetUnitsMetres(!model_->UnitsMetres()); });
        column = button(column, "slower", [this] { Key(ViewerKey::kChar, '['); });
        column = button(column, "x" + Fixed(model_->TimeScale(), model_->TimeScale() < 1 ? 2 : 0), [] {});
        button(column, "faster", [this] { Key(ViewerKey::kChar, ']'); });
        next_line();
        text(0, "height " + Fixed(model_->Altitude() - model_->Ground(), 1) + " m  profile " + Fixed(model_->ProfileTime(), 0) + " s" +
                    (model_->GearMoving() ? "  gear moving" : ""),
             kDim);
        next_line();
    }
    {
        const WindowLayout& shown = ShownWindow();
        const std::size_t count = panel_.Layout().windows.size();
        const std::string label = "window " + std::to_string(shown_window_ + 1) + "/" + std::to_string(count) + ": " + shown.window->Label() +
                                  (shown.window->Visible() ? "" : " (hidden)");
        button(0, label, [this] { ShowNextWindow(+1); });
        next_line();
        int column = button(0, host_.Conditions().night ? "lights: night" : "lights: day", [this] { Key(ViewerKey::kChar, 'l'); });
        for (const std::uint32_t key : FailureKeys(host_)) {
            const bool failed = host_.Conditions().failed.contains(key);
            column = button(column, (failed ? "repair " : "fail ") + std::to_string(key), [this, key] { ToggleFailure(key); }, failed ? kFailed : kButton);
        }
        next_line();
    }
    int column = button(0, options_.outlines ? "areas: on" : "areas: off", [this] { options_.outlines = !options_.outlines; });
    column = button(column, options_.record_clicks ? "record: on" : "record: off", [this] { options_.record_clicks = !options_.record_clicks; });
    button(column, "help", [this] { show_help_ = !show_help_; });
    next_line();
    if (show_help_) {
        for (const char* help : {"up/down pick a variable, left/right step it", "  (shift: ten steps), enter: type a value",
                                 "pgup/pgdn: altitude +-10 m (manual flight)", "p flight  r restart  u units  space pause",
                                 "[ ] speed  o areas  c record clicks", "tab or w: next window (shift: back)", "l lights (day, night)",
                                 "v variables  e events", "s screenshot  q or esc quit"}) {
            text(0, help, kDim);
            next_line();
        }
    }
    if (feed_) {
        const FeedCounts& counts = feed_->Counts();
        text(0, "feed " + feed_->Describe() + ": " + std::to_string(counts.lines) + " lines", kDim);
        next_line();
        const bool full = counts.made >= feed_->MostMade();
        text(2,
             std::to_string(counts.malformed) + " bad, " + (feed_->CountsDrops() ? std::to_string(counts.dropped) : std::string("?")) + " lost, " +
                 std::to_string(counts.made) + (full ? " (all) " : " ") + "of " + std::to_string(feed_->MostMade()) + " made",
             counts.malformed || counts.dropped || full ? kChanged : kDim);
        next_line();
    }
    y += line_height / 2;

    text(0, options_.variables ? "variables" : "variables (v shows them)", kHeading);
    next_line();
    catalogue_ = CatalogueFor(host_.Variables());
    if (!options_.variables) catalogue_.clear();
    selected_ = std::clamp(selected_, 0, std::max(0, static_cast<int>(catalogue_.size()) - 1));
    for (int i = 0; i < static_cast<int>(catalogue_.size()); ++i) {
        const CatalogueEntry& entry = catalogue_[static_cast<std::size_t>(i)];
        std::string value = typing_ && i == selected_ ? typed_ + "_" : FormatEntry(entry, host_.Variables());
        auto& shown = shown_values_[EntryKey(entry)];
        const long long frames = clock_.Frames();
        if (shown.first != value && !(typing_ && i == selected_)) shown = {value, frames};
        const bool recent = frames - shown.second < static_cast<long long>(clock_.Rate()) && frames > 0;
        if (i == selected_) FillRect(canvas, {left - 4, y - 1, (kSidebarColumns - 7) * advance, line_height}, kSelected);
        const Rect row{left - 4, y - 1, (kSidebarColumns - 7) * advance, line_height};
        buttons_.push_back({row, [this, i] { selected_ = i; }});
        const std::string token = entry.token ? std::to_string(entry.token) : "";
        text(0, token, kDim);
        text(4, entry.label, kText, 10);
        text(14, value, recent ? kChanged : kText);
        const int steps = kSidebarColumns - 6;
        button(steps, "-", [this, i] {
            selected_ = i;
            StepSelected(-1, false);
        });
        button(steps + 2, "+", [this, i] {
            selected_ = i;
            StepSelected(+1, false);
        });
        next_line();
    }
    y += line_height / 2;

    text(0, options_.events ? "events" : "events (e shows them)", kHeading);
    next_line();
    if (!options_.events) return;
    const int room = std::max(0, (canvas.height - y) / line_height);
    const std::size_t first = log_.size() > static_cast<std::size_t>(room) ? log_.size() - static_cast<std::size_t>(room) : 0;
    for (std::size_t i = first; i < log_.size(); ++i) {
        text(0, log_[i].substr(0, kSidebarColumns), kDim);
        next_line();
    }
}

int SidebarLineHeight(int zoom) { return LineHeight(SidebarTextSize(zoom)) + 2; }

std::string ViewerScreen::EntryKey(const CatalogueEntry& entry) const { return entry.token ? std::to_string(entry.token) : entry.name; }

void ViewerScreen::MouseDown(int x, int y) {
    if (OnShownWindow(x, y)) return ClickPanel(x / options_.zoom, y / options_.zoom);
    // The last button drawn under the point wins: the step buttons lie over their row.
    for (auto it = buttons_.rbegin(); it != buttons_.rend(); ++it) {
        if (!it->rect.Contains(x, y)) continue;
        const auto action = it->action;
        action();
        return;
    }
}

void ViewerScreen::ClickPanel(int panel_x, int panel_y) {
    const int window = ShownWindow().window->number;
    const ClickResult target = host_.Target(panel_x, panel_y, window);
    if (options_.record_clicks) RecordClick(panel_x, panel_y, target);
    try {
        host_.Click(panel_x, panel_y, window);
    } catch (const HostError& error) {
        Log(std::string("error: ") + error.what());
        Output(std::string("gauge-host: ") + error.what());
    }
}

void ViewerScreen::RecordClick(int panel_x, int panel_y, const ClickResult& target) {
    std::string line;
    if (target.placement != nullptr) {
        line = "click " + target.placement->name + " " + std::to_string(target.point.x) + " " + std::to_string(target.point.y) + "  # panel " +
               std::to_string(panel_x) + ", " + std::to_string(panel_y) +
               (target.area ? ": area " + std::to_string(target.area->record) : std::string(": no mouse area"));
    } else {
        line = "click " + std::to_string(panel_x) + " " + std::to_string(panel_y) + "  # no gauge there";
    }
    Output(line);
    Log("recorded: " + line.substr(0, line.find("  #")));
    if (!options_.record_file.empty()) {
        std::ofstream out(options_.record_file, std::ios::app);
        out << line << "\n";
        if (!out) Log("warning: cannot append to " + options_.record_file.string());
    }
}

int ViewerScreen::CursorAt(int x, int y) const {
    if (!OnShownWindow(x, y)) return kArrowCursor;
    const ClickResult target = host_.Target(x / options_.zoom, y / options_.zoom, ShownWindow().window->number);
    if (target.area == nullptr || !target.placement->mouse_registered) return kArrowCursor;
    return target.area->rect->cursor;
}

void ViewerScreen::Select(int step) {
    const int count = static_cast<int>(CatalogueFor(host_.Variables()).size());
    if (count == 0) return;
    selected_ = (selected_ + step + count) % count;
}

void ViewerScreen::StepSelected(int direction, bool shift) {
    catalogue_ = CatalogueFor(host_.Variables());
    if (selected_ < 0 || selected_ >= static_cast<int>(catalogue_.size())) return;
    StepEntry(catalogue_[static_cast<std::size_t>(selected_)], host_.Variables(), direction, shift ? 10 : 1);
}

void ViewerScreen::FinishTyping() {
    typing_ = false;
    catalogue_ = CatalogueFor(host_.Variables());
    if (selected_ < 0 || selected_ >= static_cast<int>(catalogue_.size())) return;
    const CatalogueEntry& entry = catalogue_[static_cast<std::size_t>(selected_)];
    if (!SetEntry(entry, host_.Variables(), typed_)) Log("cannot read '" + typed_ + "' as a value for " + entry.label);
}

void ViewerScreen::Screenshot() {
    const std::string file = "gauge-host-view-" + std::to_string(++screenshots_) + ".png";
    try {
        WritePng(PanelPicture(), file);
        Log("wrote " + file);
        std::error_code error;  // a folder that went away leaves the name as it is
        Output("wrote " + (std::filesystem::current_path(error) / file).string());
    } catch (const HostError& error) {
        Log(std::string("error: ") + error.what());
        Output(std::string("gauge-host: ") + error.what());
    }
}

void ViewerScreen::Key(ViewerKey key, char c, bool shift) {
    if (typing_) {
        if (key == ViewerKey::kEnter) return FinishTyping();
        if (key == ViewerKey::kEscape) {
            typing_ = false;
            return;
        }
        if (key == ViewerKey::kBackspace && !typed_.empty()) typed_.pop_back();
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
        case ViewerKey::kPageDown:
            if (model_) model_->NudgeAltitude((key == ViewerKey::kPageUp ? 10.0 : -10.0) * (shift ? 10 : 1));
            return;
        case ViewerKey::kBackspace: return;
        case ViewerKey::kTab: return ShowNextWindow(shift ? -1 : +1);
        case ViewerKey::kChar: break;
    }
    switch (std::tolower(static_cast<unsigned char>(c))) {
        case 'q': quit_ = true; break;
        case 'o': options_.outlines = !options_.outlines; break;
        case 'c': options_.record_clicks = !options_.record_clicks; break;
        case 'v': options_.variables = !options_.variables; break;
        case 'e': options_.events = !options_.events; break;
        case 'h': show_help_ = !show_help_; break;
        case 's': Screenshot(); break;
        case 'w': ShowNextWindow(shift ? -1 : +1); break;
        case 'l':
            host_.SetNight(!host_.Conditions().night);
            Log(std::string("lights ") + (host_.Conditions().night ? "night" : "day"));
            break;
        case ' ': paused_ = !paused_; break;
        case 'p':
            if (model_) model_->CycleFlight();
            break;
        case 'r':
            if (model_) model_->RestartProfile();
            break;
        case 'u':
            if (model_) model_->SetUnitsMetres(!model_->UnitsMetres());
            break;
        case '[':
        case ']':
            if (model_) {
                const double now = model_->TimeScale();
                const auto* at = std::find(std::begin(kSpeeds), std::end(kSpeeds), now);
                std::ptrdiff_t index = at == std::end(kSpeeds) ? 2 : at - std::begin(kSpeeds);
                index = std::clamp<std::ptrdiff_t>(index + (c == ']' ? 1 : -1), 0, std::size(kSpeeds) - 1);
                model_->SetTimeScale(kSpeeds[index]);
            }
            break;
        default: break;
    }
}

}  // namespace host
