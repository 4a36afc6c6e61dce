// The session the viewer runs, as a scenario `gauge-host run` replays: the
// lines that set it up, then each thing done, in the order done, with a
// `wait` for the virtual time between (the viewer's one clock, not the
// time on the wall), and the expectations picked to check.
//
// The recording holds the session from its start, whether or not it is on:
// while it is on, each line is handed on (printed) and the file holds the
// whole scenario so far; turning it on hands on what came while it was off.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "panel_loader.h"

namespace host {

// The seconds of `frames` frames at `rate` a second, as a wait line writes
// them: in milliseconds where that runs the same number of frames ("0.222"
// for four at 18 a second), else as exactly as it takes.
std::string WaitSeconds(long long frames, double rate);

class ScenarioRecording {
public:
    // `file`: where the scenario is written, anew at each line; empty for nowhere.
    explicit ScenarioRecording(std::filesystem::path file = {});

    // The lines that set the session up; they come first, however late they are given.
    void Open(const std::vector<std::string>& lines);
    // A line done after `frame` frames of a clock at `rate` frames a second;
    // the frames since the last line become a wait.
    void Add(const std::string& line, long long frame, double rate);
    // A comment: what the replay cannot do as the session did.
    void Comment(const std::string& text);

    // Throws HostError naming the file when it cannot be written; the lines stay held.
    void SetOn(bool on);
    bool On() const { return on_; }
    const std::vector<std::string>& Lines() const { return lines_; }
    const std::filesystem::path& File() const { return file_; }
    // Where names in the scenario are relative to: the file's folder, else the current one.
    std::filesystem::path Folder() const;

    std::function<void(const std::string&)> on_line;  // each line as it is handed on

private:
    void Push(const std::string& line);
    void HandOn();

    std::filesystem::path file_;
    std::vector<std::string> lines_;
    std::size_t opening_ = 0;     // lines of the opening, at the start
    std::size_t handed_on_ = 0;   // lines printed and written so far
    long long last_frame_ = 0;
    bool on_ = false;
};

// A path as a scenario in `folder` names it: relative to the folder when that
// reads as a path from it, else absolute; with '/' between its parts.
std::string ScenarioPath(const std::filesystem::path& path, const std::filesystem::path& folder);

// What a recording of a session opens with.
struct SessionSetup {
    const PanelFile& panel;
    const PanelLayout& layout;
    bool model = false;
    std::filesystem::path profile;  // the model's profile file; empty for the built-in approach
    double rate = 0.0;              // the clock's frames a second
    std::filesystem::path folder;   // where the scenario's names are relative to
};

// The lines that set a session up: the rate, the model, and the panel's
// windows (`panel` lines, each window after the first by its number) or the
// gauge viewed alone (`place`). A name a scenario cannot hold (one with a
// blank in it) is written all the same, with a comment saying so.
std::vector<std::string> OpeningLines(const SessionSetup& setup);

}  // namespace host
