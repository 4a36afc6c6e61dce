#include "panel_file.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "host_error.h"
#include "line_file.h"

namespace host {
namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

std::vector<std::string> SplitList(std::string_view text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const auto comma = text.find(',', start);
        parts.emplace_back(Trim(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start)));
        if (comma == std::string_view::npos) return parts;
        start = comma + 1;
    }
}

int ParseInt(std::string_view text, const char* what, int low, int high) { return static_cast<int>(WholeWord(text, what, {low, high})); }

// "WindowNN" with two or more digits.
bool IsWindowSection(const std::string& lower) {
    return lower.size() > 6 && lower.rfind("window", 0) == 0 &&
           std::all_of(lower.begin() + 6, lower.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// Keys of a window section that place the window in the simulator's screen; they mean nothing here.
const std::set<std::string> kIgnoredWindowKeys = {"position", "visible", "ident", "window_size", "window_pos", "zorder", "sizeable", "nomenu"};

PanelGauge ParseGauge(int number, int line, const std::string& value) {
    const std::vector<std::string> parts = SplitList(value);
    if (parts.size() < 3 || parts.size() > 5) throw LineError{"expected Module!Gauge, x, y[, width[, height]]"};
    PanelGauge gauge{.number = number, .line = line};
    const auto bang = parts[0].find('!');
    gauge.module = std::string(Trim(std::string_view(parts[0]).substr(0, bang)));
    if (bang != std::string::npos) gauge.gauge = std::string(Trim(std::string_view(parts[0]).substr(bang + 1)));
    if (gauge.module.empty()) throw LineError{"no module named before '!'"};
    if (bang != std::string::npos && gauge.gauge.empty()) throw LineError{"no gauge named after '!'"};
    gauge.at = {ParseInt(parts[1], "x", -kMaxPanelSide, kMaxPanelSide), ParseInt(parts[2], "y", -kMaxPanelSide, kMaxPanelSide)};
    if (parts.size() >= 4) gauge.width = ParseInt(parts[3], "width", 1, kMaxPanelSide);
    if (parts.size() == 5) gauge.height = ParseInt(parts[4], "height", 1, kMaxPanelSide);
    return gauge;
}

class Parser {
public:
    Parser(const std::string& source, const std::filesystem::path& folder) { panel_.source = source, panel_.folder = folder; }

    void Line(const TextLine& text) {
        const std::string_view line = Trim(text.text);
        const int number = text.number;
        if (line.front() == '[') return Section(line, number);
        const auto equals = line.find('=');
        if (equals == std::string::npos) throw LineError{"expected KEY=VALUE or [SECTION]"};
        const std::string key = Lower(Trim(line.substr(0, equals)));
        const std::string value(Trim(line.substr(equals + 1)));
        if (key.empty()) throw LineError{"no key before '='"};
        if (section_ == "window titles") {
            titles_[key] = value;
        } else if (in_window_) {
            WindowKey(key, value, number);
        }
        // Keys of the other sections (views, colours, virtual cockpits) are not ours to read.
    }

    PanelFile Finish() {
        if (panel_.window.empty()) throw HostError(panel_.source + ": no window section ([Window00]) with gauges");
        if (panel_.gauges.empty()) throw HostError(panel_.source + ": [" + panel_.window + "] places no gauge (gauge00=Module!Gauge, x, y)");
        const auto title = titles_.find(Lower(panel_.window));
        if (title != titles_.end()) panel_.title = title->second;
        std::sort(panel_.gauges.begin(), panel_.gauges.end(), [](const PanelGauge& a, const PanelGauge& b) { return a.number < b.number; });
        return panel_;
    }

private:
    void Section(std::string_view line, int number) {
        if (line.back() != ']' || line.size() < 3) throw LineError{"a section name is written [NAME]"};
        const std::string name(Trim(line.substr(1, line.size() - 2)));
        section_ = Lower(name);
        in_window_ = IsWindowSection(section_);
        if (!in_window_) return;
        if (!panel_.window.empty())
            throw LineError{"a second window section [" + name + "]: this host shows one window, [" + panel_.window + "] from line " +
                            std::to_string(window_line_)};
        panel_.window = name;
        window_line_ = number;
    }

    void WindowKey(const std::string& key, const std::string& value, int number) {
        if (!seen_.insert(key).second) throw LineError{"'" + key + "' is given twice in [" + panel_.window + "]"};
        if (key == "size_mm") {
            const std::vector<std::string> parts = SplitList(value);
            if (parts.size() > 2) throw LineError{"expected size_mm=WIDTH[,HEIGHT]"};
            panel_.width = ParseInt(parts[0], "width", 1, kMaxPanelSide);
            if (parts.size() == 2) panel_.height = ParseInt(parts[1], "height", 1, kMaxPanelSide);
        } else if (key == "background_color") {
            const std::vector<std::string> parts = SplitList(value);
            if (parts.size() != 3) throw LineError{"expected background_color=RED,GREEN,BLUE"};
            panel_.background = static_cast<Rgb>(ParseInt(parts[0], "red", 0, 255)) << 16 | static_cast<Rgb>(ParseInt(parts[1], "green", 0, 255)) << 8 |
                                static_cast<Rgb>(ParseInt(parts[2], "blue", 0, 255));
        } else if (key.rfind("gauge", 0) == 0) {
            const std::string digits = key.substr(5);
            if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
                throw LineError{"'" + key + "': a gauge line is gaugeNN= with a number"};
            const int gauge_number = ParseInt(digits, "gauge number", 0, 9999);
            if (panel_.gauges.size() >= kMostGauges) throw LineError{"more than " + std::to_string(kMostGauges) + " gauges in one panel"};
            try {
                panel_.gauges.push_back(ParseGauge(gauge_number, number, value));
            } catch (const LineError& error) {
                throw LineError{key + ": " + error.what};
            }
        } else if (key == "file") {
            throw LineError{"file= (a background bitmap) is not supported here; give background_color=R,G,B and size_mm=W,H"};
        } else if (!kIgnoredWindowKeys.contains(key)) {
            throw LineError{"unknown key '" + key + "' in [" + panel_.window + "]"};
        }
    }

    PanelFile panel_;
    std::string section_;
    bool in_window_ = false;
    int window_line_ = 0;
    std::set<std::string> seen_;
    std::map<std::string, std::string> titles_;
};

}  // namespace

PanelFile ParsePanelFile(const std::string& text, const std::string& source, const std::filesystem::path& folder) {
    Parser parser(source, folder);
    ReadLines(text, source, Comments::kSemicolonOrSlashes, [&](const TextLine& line) { parser.Line(line); });
    return parser.Finish();
}

PanelFile ReadPanelFile(const std::filesystem::path& file) {
    return ParsePanelFile(ReadTextFile(file, "panel file"), file.string(), file.parent_path());
}

bool LooksLikePanelFile(const std::filesystem::path& file) { return Lower(file.extension().string()) == ".cfg"; }

}  // namespace host
