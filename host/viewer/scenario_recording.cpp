/*
 * Keeps a session as the text of a scenario and writes it out again as it grows. Opening lines,
 * timed lines and comments all land in `lines_`; while the recording is on, HandOn passes on what
 * lies past `handed_on_` and rewrites the file from the whole list. Time is held as frame numbers
 * and becomes seconds in the wait lines. The free functions at the end build the opening lines and
 * the paths in them.
 */
#include "scenario_recording.h"

#include <algorithm>
#include <cmath>

#include "file_writer.h"
#include "numbers.h"
#include "virtual_clock.h"

namespace host {
namespace {

bool HasBlank(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t' || c == '#'; });
}

// A name for a line, with a comment after it when a scenario cannot read it.
std::string Named(const std::string& line, const std::string& name) {
    return HasBlank(name) ? line + "  # the name holds a blank or '#', which a scenario cannot read: move the file" : line;
}

}  // namespace

// Rounds to milliseconds, then lets a clock of the same rate count the frames back; if the count
// differs, the unrounded seconds are written. At 3000 frames a second one frame is 0.33 ms, which
// rounds to 0, so rounding alone could lose it. `rate` must be above 0.
std::string WaitSeconds(long long frames, double rate) {
    const double seconds = static_cast<double>(frames) / rate;
    const VirtualClock replay(rate);
    const double milliseconds = std::round(seconds * 1000.0) / 1000.0;
    return replay.FramesIn(milliseconds) == frames ? NumberText(milliseconds) : NumberText(seconds);
}

ScenarioRecording::ScenarioRecording(std::filesystem::path file) : file_(std::move(file)) {}

std::filesystem::path ScenarioRecording::Folder() const {
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    if (file_.empty()) return current;
    // A bare file name has no parent path until it is made absolute.
    const std::filesystem::path folder = std::filesystem::absolute(file_, error).parent_path();
    return error ? current : folder;
}

void ScenarioRecording::Open(const std::vector<std::string>& lines) {
    // Goes after earlier opening lines and before what was done since, so openings given in two
    // calls keep their order.
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(opening_), lines.begin(), lines.end());
    opening_ += lines.size();
    HandOn();
}

void ScenarioRecording::Push(const std::string& line) {
    lines_.push_back(line);
    HandOn();
}

void ScenarioRecording::Add(const std::string& line, long long frame, double rate) {
    // Lines at frames 4, 4 and 10 get a wait of four frames, none, and a wait of six. A frame
    // before the last one adds no wait and leaves the mark where it is.
    if (frame > last_frame_) {
        // Whole frames: the replay's wait runs the same number at the same rate.
        Push("wait " + WaitSeconds(frame - last_frame_, rate));
        last_frame_ = frame;
    }
    Push(line);
}

void ScenarioRecording::Comment(const std::string& text) { Push("# " + text); }

void ScenarioRecording::SetOn(bool on) {
    on_ = on;
    HandOn();
}

void ScenarioRecording::HandOn() {
    if (!on_ || handed_on_ == lines_.size()) return;
    const std::size_t from = handed_on_;
    // Moved on before the write, which may throw: the lines are then not passed to `on_line`
    // again, but stay in `lines_` and go into the file with the next new line.
    handed_on_ = lines_.size();
    if (on_line)
        for (std::size_t i = from; i < lines_.size(); ++i) on_line(lines_[i]);
    if (file_.empty()) return;
    std::string text;
    for (const std::string& line : lines_) text += line + "\n";
    FileWriter writer(file_, "scenario");
    writer.Write(text);
    writer.Commit();
}

std::string ScenarioPath(const std::filesystem::path& path, const std::filesystem::path& folder) {
    // A path that climbs further than this out of the scenario's folder reads better from the root.
    constexpr int kMostClimbs = 2;
    std::error_code error;
    // Brought to normal form first, so that a ".." inside the path is not counted as a climb.
    const std::filesystem::path absolute = std::filesystem::absolute(path, error).lexically_normal();
    if (error) return path.generic_string();
    const std::filesystem::path relative = absolute.lexically_relative(std::filesystem::absolute(folder, error).lexically_normal());
    const auto climbs = std::count(relative.begin(), relative.end(), std::filesystem::path(".."));
    // `relative` is empty where no relative path exists, as between two drives. "../../a" is kept,
    // while a third climb gives the absolute path.
    return relative.empty() || error || climbs > kMostClimbs ? absolute.generic_string() : relative.generic_string();
}

std::vector<std::string> OpeningLines(const SessionSetup& setup) {
    std::vector<std::string> lines{"# a session of gauge-host view, to replay with gauge-host run"};
    if (setup.rate > 0 && setup.rate != kDefaultRate) lines.push_back("rate " + NumberText(setup.rate));
    if (setup.model) {
        const std::string profile = setup.profile.empty() ? std::string() : ScenarioPath(setup.profile, setup.folder);
        lines.push_back(Named(profile.empty() ? "model on" : "model on " + profile, profile));
    }
    if (!setup.panel.from_file) {
        for (const WindowLayout& window : setup.layout.windows)
            for (const PlacedPanelGauge& gauge : window.gauges) {
                if (gauge.placement == nullptr) continue;
                const std::string module = ScenarioPath(gauge.module_file, setup.folder);
                lines.push_back(Named("place " + module + "!" + gauge.placement->header->name + " at 0 0", module));
            }
        return lines;
    }
    const std::string file = ScenarioPath(setup.panel.source, setup.folder);
    for (const WindowLayout& window : setup.layout.windows) {
        std::string line = "panel " + file;
        // Compares addresses, so the loop has to go by reference; a copy would not match the first
        // window.
        if (&window != &setup.layout.windows.front()) line += " window " + std::to_string(window.window->number);
        const bool missing = !window.picture_problem.empty() ||
                             std::any_of(window.gauges.begin(), window.gauges.end(), [](const PlacedPanelGauge& gauge) { return gauge.placement == nullptr; });
        if (missing) line += " allow-missing";
        lines.push_back(Named(line, file));
    }
    return lines;
}

}  // namespace host
