// Scenarios: plain-text scripts that place gauges, set variables, click and
// check what happened. The whole file is read and checked before any line
// runs; the lines it may hold are listed in scenario_verbs.h.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "canvas.h"
#include "panel_file.h"
#include "scenario_commands.h"
#include "virtual_clock.h"

namespace host {

struct ScenarioLine {
    int number = 0;
    std::string text;  // as written, without its comment, for messages
    scenario::Command command;
};

struct Scenario {
    std::string source;            // file name for messages
    std::filesystem::path folder;  // where relative names are looked up
    std::vector<ScenarioLine> lines;
};

// Throws HostError "FILE:LINE: what is wrong" for the first line that does not parse.
Scenario ParseScenario(const std::string& text, const std::string& source, const std::filesystem::path& folder);
Scenario ReadScenario(const std::filesystem::path& file);

class ModuleFinder;

// What the pictures a run keeps for its animation and its contact sheet may
// hold together: 64 Mi pixels are 256 MiB.
inline constexpr std::int64_t kMostKeptPixels = std::int64_t{64} * 1024 * 1024;

// What one run may ask of the host. The defaults are the host's own limits;
// a run that must end soon (a fuzzer's) takes smaller ones.
struct RunLimits {
    int most_frames_at_once = kMostFramesAtOnce;            // one `frame` or `wait` line
    long long most_frames = LLONG_MAX;                      // the whole run
    std::int64_t most_picture_pixels = kMostPicturePixels;  // one snapshot, sheet or animation frame
    std::int64_t most_kept_pixels = kMostKeptPixels;        // the animation's frames and the moments, together
    std::size_t most_gauges = kMostGauges;
};

struct RunOptions {
    const ModuleFinder& finder;
    std::filesystem::path output_folder;  // where snapshots go unless their path is absolute
    std::filesystem::path sound_out;      // where what was played is written as WAV; empty for nowhere
    std::filesystem::path values_out;     // where every frame's values are traced; empty for nowhere
    std::filesystem::path panel;          // a panel file placed before the first line, if any
    std::optional<int> window;            // that panel file's window; its first unless given
    bool allow_missing = false;           // gauges that cannot be placed show as placeholders, in every panel of the run
    bool model = false;                   // the simulator model runs from the start
    double rate = 0.0;                    // frames per second of virtual time; 0 for the host's own
    RunLimits limits = {};
};

struct RunOutcome {
    int expectations = 0;
    int failures = 0;
};

// Runs the scenario on a fresh panel host, writing its log to `out` and
// failed expectations to `err`. Throws HostError "FILE:LINE: what" when a
// line cannot be carried out, running out of memory or past a limit included.
RunOutcome RunScenario(const Scenario& scenario, const RunOptions& options, std::ostream& out, std::ostream& err);

}  // namespace host
