/*
 * Reads the text of a panel file into a PanelFile. ReadLines passes the lines to Parser one by
 * one; Parser remembers the section it is in and fills the window that section opened, and Finish
 * joins the titles to the windows and puts windows and gauges in order of number. What can be
 * passed over becomes a warning in the result, while values that cannot be read throw.
 * GaugeAlonePanel builds the same structure for a single gauge with no file behind it.
 */
#include "panel_file.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "host_error.h"
#include "line_file.h"

namespace host {
namespace {

bool AllDigits(std::string_view text) {
    // isdigit is undefined for negative values, which a plain char above 127 may have, hence the
    // cast. Empty text is not a number.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// The fields of a list, trimmed; empty ones at the end (a trailing comma) are dropped.
std::vector<std::string> SplitList(std::string_view text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const auto comma = text.find(',', start);
        // Empty fields in the middle are kept, so that the later ones hold their positions:
        // "M!G,0,0,,50" gives five parts with the fourth empty, while "M!G,0,0,," gives three.
        parts.emplace_back(Trim(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start)));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    while (!parts.empty() && parts.back().empty()) parts.pop_back();
    return parts;
}

int ParseInt(std::string_view text, const char* what, int low, int high) { return static_cast<int>(WholeWord(text, what, {low, high})); }

// The number of a section or key "PREFIXnn", or -1 when it is not one.
int NumberAfter(const std::string& lower, std::string_view prefix) {
    // A bare prefix has no number, so the text must be longer than the prefix: "gauge07" gives 7,
    // "gauge" and "window titles" give -1.
    if (lower.size() <= prefix.size() || lower.compare(0, prefix.size(), prefix) != 0) return -1;
    const std::string digits = lower.substr(prefix.size());
    // The length is limited before stoi, which would throw on a number too large for an int.
    if (!AllDigits(digits) || digits.size() > std::to_string(kLastWindowNumber).size()) return -1;
    return std::stoi(digits);
}

// 7 becomes "07" and 12 stays "12".
std::string TwoDigits(int number) { return (number < 10 ? "0" : "") + std::to_string(number); }

// Keys of a window section that place the window on the simulator's screen;
// this host keeps them and shows them.
const std::set<std::string> kPlacementKeys = {"position", "visible", "ident", "window_size", "window_pos", "zorder", "sizeable", "nomenu"};

// "Alt!Main, 10, 20, , 80" gives module Alt, gauge Main, the place 10,20 and height 80, with the
// width left as not given.
PanelGauge ParseGauge(int number, int line, const std::string& value) {
    // Fields past the height are the parameters of later simulators' gauges: not ours to read.
    const std::vector<std::string> parts = SplitList(value);
    if (parts.size() < 3) throw LineError{"expected Module!Gauge, x, y[, width[, height]]"};
    PanelGauge gauge{.number = number, .line = line};
    const auto bang = parts[0].find('!');
    // Without a '!' bang is npos and substr takes the whole field: a module alone is accepted, and
    // its gauge name stays empty.
    gauge.module = std::string(Trim(std::string_view(parts[0]).substr(0, bang)));
    if (bang != std::string::npos) gauge.gauge = std::string(Trim(std::string_view(parts[0]).substr(bang + 1)));
    if (gauge.module.empty()) throw LineError{"no module named before '!'"};
    if (bang != std::string::npos && gauge.gauge.empty()) throw LineError{"no gauge named after '!'"};
    // The count above does not rule out empty coordinates: "M!G,,5" has three parts, the second of
    // them empty.
    if (parts[1].empty() || parts[2].empty()) throw LineError{"expected Module!Gauge, x, y[, width[, height]]"};
    // Negative coordinates are allowed, so a gauge may begin left of or above the window's origin.
    gauge.at = {ParseInt(parts[1], "x", -kMaxPanelSide, kMaxPanelSide), ParseInt(parts[2], "y", -kMaxPanelSide, kMaxPanelSide)};
    // An empty width or height is one not given.
    if (parts.size() >= 4 && !parts[3].empty()) gauge.width = ParseInt(parts[3], "width", 1, kMaxPanelSide);
    if (parts.size() >= 5 && !parts[4].empty()) gauge.height = ParseInt(parts[4], "height", 1, kMaxPanelSide);
    return gauge;
}

// Takes the lines in file order through Line and then one call of Finish, which moves the windows
// out and so cannot be repeated.
class Parser {
public:
    Parser(const std::string& source, const std::filesystem::path& folder) { panel_.source = source, panel_.folder = folder; }

    void Line(const TextLine& text) {
        const std::string_view line = Trim(text.text);
        // Set before anything can warn or throw, since Warn and the entries made from this line
        // use it.
        line_ = text.number;
        // front() needs a character, so a line must not be blank once trimmed.
        if (line.front() == '[') return Section(line);
        const auto equals = line.find('=');
        if (equals == std::string::npos) return Warn("'" + std::string(line) + "' is neither KEY=VALUE nor [SECTION]; passed over");
        // Keys are compared in lower case from here on; the value keeps its case, and any further
        // '=' belongs to it.
        const std::string key = Lower(Trim(line.substr(0, equals)));
        const std::string value(Trim(line.substr(equals + 1)));
        if (key.empty()) return Warn("no key before '='; passed over");
        if (section_ == "window titles") {
            // emplace keeps the first title when a key is repeated, here without a warning.
            titles_.emplace(key, value);
        } else if (window_ != nullptr) {
            WindowKey(key, value);
        } else if (section_.empty()) {
            Warn("'" + key + "' stands before any section; passed over");
        }
        // Keys of the other sections (views, colours, virtual cockpits) are not ours to read.
    }

    PanelFile Finish() {
        if (windows_.empty()) throw HostError(panel_.source + ": no window section ([Window00])");
        // The map runs in order of number, so [Window01] comes after [Window00] even if it stands
        // first in the file.
        for (auto& [number, window] : windows_) {
            // A title may be keyed window07 or window7; when both are there, the two-digit one
            // wins.
            const auto title = titles_.find("window" + TwoDigits(number));
            const auto plain = titles_.find("window" + std::to_string(number));
            if (title != titles_.end()) window.title = title->second;
            else if (plain != titles_.end()) window.title = plain->second;
            // Gauges too go by number and not by line: gauge10 written above gauge02 ends up
            // behind it.
            std::sort(window.gauges.begin(), window.gauges.end(), [](const PanelGauge& a, const PanelGauge& b) { return a.number < b.number; });
            panel_.windows.push_back(std::move(window));
        }
        return panel_;
    }

private:
    void Warn(const std::string& what) { panel_.warnings.push_back(panel_.Where(line_) + what); }

    void Section(std::string_view line) {
        const auto close = line.find(']');
        // close is the index of ']', which is 1 for "[]", so a name needs at least one character
        // between the brackets.
        if (close == std::string_view::npos || close < 2) throw LineError{"a section name is written [NAME]"};
        const std::string name(Trim(line.substr(1, close - 1)));
        if (close + 1 < line.size()) Warn("'" + std::string(line.substr(close + 1)) + "' after [" + name + "]; passed over");
        section_ = Lower(name);
        // Repeats count within one section only; another window may use the same keys.
        seen_keys_.clear();
        // Stays null for sections that are not windows and for a window section given again, so
        // Line passes their keys over.
        window_ = nullptr;
        const int number = NumberAfter(section_, "window");
        if (number < 0) return;
        if (windows_.contains(number)) {
            // The simulator reads the first section of a name.
            return Warn("[" + name + "] again (first at line " + std::to_string(windows_[number].line) + "); this one is passed over");
        }
        // Creates the window. Entries of a std::map do not move when others are added, so the
        // pointer stays good while the section is read.
        window_ = &windows_[number];
        window_->number = number;
        window_->section = name;
        window_->line = line_;
    }

    void WindowKey(const std::string& key, const std::string& value) {
        // emplace leaves an existing entry as it is, so seen_keys_ still has the first line for
        // the warning.
        if (!seen_keys_.emplace(key, line_).second) {
            // As the simulator does: the first of a repeated key counts.
            return Warn("'" + key + "' is given again in [" + window_->section + "] (first at line " + std::to_string(seen_keys_[key]) +
                        "); this one is passed over");
        }
        if (const int gauge_number = NumberAfter(key, "gauge"); gauge_number >= 0) {
            // The key is already in seen_keys_, so after an empty "gauge03=" a later gauge03 of
            // the same section is passed over as a repeat.
            if (value.empty()) return Warn(key + " names no gauge; passed over");
            // Checked before the line is parsed, and over all windows together: the gauge that
            // reaches kMostGauges is kept, the next one throws.
            if (gauge_count_ == kMostGauges) throw LineError{"more than " + std::to_string(kMostGauges) + " gauges in one panel"};
            try {
                window_->gauges.push_back(ParseGauge(gauge_number, line_, value));
                ++gauge_count_;
            } catch (const LineError& error) {
                // Puts the key in front, as in "gauge03: no gauge named after '!'".
                throw LineError{key + ": " + error.what};
            }
        } else if (key == "file") {
            window_->picture = value;
            window_->picture_line = line_;
        } else if (key == "size_mm") {
            const std::vector<std::string> parts = SplitList(value);
            if (parts.empty() || parts[0].empty()) throw LineError{"expected size_mm=WIDTH[,HEIGHT]"};
            if (parts.size() > 2) Warn("size_mm: only WIDTH,HEIGHT are read; the rest is passed over");
            window_->width = ParseInt(parts[0], "size_mm width", 1, kMaxPanelSide);
            if (parts.size() >= 2 && !parts[1].empty()) window_->height = ParseInt(parts[1], "size_mm height", 1, kMaxPanelSide);
        } else if (key == "background_color") {
            const std::vector<std::string> parts = SplitList(value);
            // SplitList drops empty fields at the end, so "10,20,30," passes as three and "10,20,"
            // is refused as two.
            if (parts.size() != 3) throw LineError{"expected background_color=RED,GREEN,BLUE"};
            // Red goes in the highest of the three bytes: 255,128,0 becomes 0xFF8000. The range
            // checks keep each value within its own byte.
            window_->background = static_cast<Rgb>(ParseInt(parts[0], "red", 0, 255)) << 16 | static_cast<Rgb>(ParseInt(parts[1], "green", 0, 255)) << 8 |
                                  static_cast<Rgb>(ParseInt(parts[2], "blue", 0, 255));
        } else if (kPlacementKeys.contains(key)) {
            window_->settings.push_back({key, value, line_});
        } else if (key.rfind("gauge", 0) == 0) {
            // Reached by keys such as "gaugeA", for which NumberAfter gave -1; they get a plainer
            // hint than an unknown key.
            Warn("'" + key + "': a gauge line is gaugeNN= with a number; passed over");
        } else {
            Warn("unknown key '" + key + "' in [" + window_->section + "]; passed over");
        }
    }

    PanelFile panel_;
    int line_ = 0;
    std::string section_;
    PanelWindow* window_ = nullptr;  // the window section being read, if any
    std::map<std::string, int> seen_keys_;  // of the section, with the line each came on
    std::map<std::string, std::string> titles_;
    std::map<int, PanelWindow> windows_;
    std::size_t gauge_count_ = 0;  // of every window
};

// Windows' text editors begin a file with a byte-order mark.
std::string_view WithoutByteOrderMark(std::string_view text, const std::string& source) {
    // Left in, the mark would stand before the first '[' and that line would not be seen as a
    // section.
    if (text.starts_with("\xEF\xBB\xBF")) return text.substr(3);
    if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF"))
        throw HostError(source + ": is UTF-16 text; save it as plain (ANSI or UTF-8) text, as the simulator reads it");
    return text;
}

}  // namespace

// Rebuilt from the number, so a line written gauge7 is called gauge07 here.
std::string PanelGauge::Key() const { return "gauge" + TwoDigits(number); }

std::string PanelGauge::Name() const { return gauge.empty() ? module : module + "!" + gauge; }

// Parsed keys are stored in lower case, so the key asked for must be too. Null when the section
// does not give it.
const WindowSetting* PanelWindow::Setting(const std::string& key) const {
    for (const WindowSetting& setting : settings)
        if (setting.key == key) return &setting;
    return nullptr;
}

bool PanelWindow::Visible() const {
    const WindowSetting* visible = Setting("visible");
    // Only a value of exactly 0 hides the window; without the key, or with another value, it
    // counts as visible.
    return visible == nullptr || Trim(visible->value) != "0";
}

std::string PanelWindow::Label() const { return section + (title.empty() ? "" : " \"" + title + "\""); }

std::string PanelWindow::SettingsText() const {
    std::string text;
    const auto add = [&](const std::string& item) { text += (text.empty() ? "" : " ") + item; };
    if (!picture.empty()) add("file=" + picture);
    // A width of 0 means no size was given. A window with all three kinds reads "file=a.bmp
    // size_mm=400,300 visible=1".
    if (width > 0) add("size_mm=" + std::to_string(width) + (height > 0 ? "," + std::to_string(height) : ""));
    for (const WindowSetting& setting : settings) add(setting.key + "=" + setting.value);
    return text;
}

const PanelWindow* PanelFile::FindWindow(int number) const {
    for (const PanelWindow& window : windows)
        if (window.number == number) return &window;
    return nullptr;
}

// For callers that need the window: where FindWindow returns null, this throws and lists the
// numbers there are.
const PanelWindow& PanelFile::Window(int number) const {
    if (const PanelWindow* window = FindWindow(number)) return *window;
    std::string there;
    for (const PanelWindow& window : windows) there += (there.empty() ? "" : ", ") + std::to_string(window.number);
    throw HostError(source + ": has no window " + std::to_string(number) + " (its windows: " + there + ")");
}

PanelFile ParsePanelFile(const std::string& text, const std::string& source, const std::filesystem::path& folder) {
    Parser parser(source, folder);
    // ReadLines gets a view into text, and the lambda refers to the local parser; both last until
    // Finish has run.
    ReadLines(WithoutByteOrderMark(text, source), source, Comments::kSemicolonOrSlashes, [&](const TextLine& line) { parser.Line(line); });
    return parser.Finish();
}

PanelFile ReadPanelFile(const std::filesystem::path& file) {
    return ParsePanelFile(ReadTextFile(file, "panel file"), file.string(), file.parent_path());
}

// Goes by the extension alone, in any case, without opening the file: Panel.CFG passes.
bool LooksLikePanelFile(const std::filesystem::path& file) { return Lower(file.extension().string()) == ".cfg"; }

PanelFile GaugeAlonePanel(const std::filesystem::path& module, const std::string& gauge) {
    // from_file is false, so LivePanel takes no stamps for this panel and does not try to read it
    // again.
    PanelFile panel{.source = module.filename().string(), .folder = module.parent_path(), .windows = {}, .warnings = {}, .from_file = false};
    PanelWindow& window = panel.windows.emplace_back();
    window.section = "Window00";
    window.title = gauge.empty() ? module.filename().string() : module.filename().string() + "!" + gauge;
    window.gauges.push_back({.number = 0, .line = 0, .module = module.filename().string(), .gauge = gauge, .at = {0, 0}, .width = 0, .height = 0, .own_size = true});
    return panel;
}

}  // namespace host
