/*
 * Reads a Markdown page line by line into what the documentation tests need: fenced blocks, prose,
 * heading anchors and relative links. A line that starts with three backticks opens a block or
 * closes the open one. Lines inside a block go only to its text, so a "#" or a link there makes no
 * heading or link. All other lines are kept as prose and searched for both.
 */
#include "markdown_page.h"

#include <cctype>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

namespace docs {
namespace {

bool StartsWith(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Code spans hold example text, never links.
std::string WithoutCodeSpans(const std::string& line) {
    // Backticks are paired within one line; after one without a partner the rest of the line is
    // dropped.
    std::string out;
    bool in_code = false;
    for (char c : line) {
        if (c == '`') in_code = !in_code;
        else if (!in_code) out += c;
    }
    return out;
}

}  // namespace

bool FencedBlock::Runnable() const { return info == "sh run"; }
bool FencedBlock::Output() const { return info == "text output"; }

// Spaces become hyphens and other ASCII punctuation goes, so "Set up: `--rate`" gives
// "set-up---rate". The characters are taken as unsigned because isalnum must not be given a
// negative value.
std::string HeadingAnchor(const std::string& heading) {
    std::string anchor;
    for (unsigned char c : heading) {
        if (std::isalnum(c) || c == '-' || c == '_') anchor += static_cast<char>(std::tolower(c));
        else if (c == ' ') anchor += '-';
        else if (c >= 0x80) anchor += static_cast<char>(c);  // letters beyond ASCII stay
    }
    return anchor;
}

MarkdownPage ReadMarkdownPage(const std::filesystem::path& file) {
    MarkdownPage page{.file = file};
    std::ifstream in(file);
    std::string line;
    int number = 0;
    FencedBlock* open = nullptr;
    std::map<std::string, int> seen_anchors;
    const std::regex link(R"(\]\(([^)\s]+)\))");
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string trimmed = Trimmed(line);
        if (StartsWith(trimmed, "```")) {
            if (open == nullptr) {
                page.blocks.push_back({.line = number, .info = Trimmed(trimmed.substr(3))});
                // The pointer into the vector stays good because no block is added while one is
                // open.
                open = &page.blocks.back();
            } else {
                open = nullptr;
            }
            continue;
        }
        if (open != nullptr) {
            open->text += line + "\n";
            continue;
        }
        page.prose += line + "\n";
        if (StartsWith(trimmed, "#")) {
            std::string anchor = HeadingAnchor(Trimmed(trimmed.substr(trimmed.find_first_not_of('#'))));
            // GitHub numbers a heading's anchor when an earlier one has the same.
            const int repeats = seen_anchors[anchor]++;
            page.anchors.insert(repeats == 0 ? anchor : anchor + "-" + std::to_string(repeats));
        }
        const std::string searched = WithoutCodeSpans(line);
        for (auto it = std::sregex_iterator(searched.begin(), searched.end(), link); it != std::sregex_iterator(); ++it) {
            const std::string target = (*it)[1];
            if (target.find("://") != std::string::npos || StartsWith(target, "mailto:")) continue;
            page.links.push_back({number, target});
        }
    }
    return page;
}

}  // namespace docs
