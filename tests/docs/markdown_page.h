// A Markdown page as the documentation test reads it: its fenced blocks with
// their info strings, its relative links and its headings' anchors.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace docs {

struct FencedBlock {
    int line = 0;           // of the opening fence, counted from 1
    std::string info;       // "sh run", "text output", "cpp"
    std::string text;       // the lines between the fences
    bool Runnable() const;  // "sh run": its lines are commands the test runs
    bool Output() const;    // "text output": what the runnable block before it prints
};

struct Link {
    int line = 0;
    std::string target;  // as written: "docs/scenarios.md#waiting"
};

struct MarkdownPage {
    std::filesystem::path file;
    std::vector<FencedBlock> blocks;
    std::vector<Link> links;   // outside fenced blocks and code spans, not to other sites
    std::set<std::string> anchors;  // as GitHub makes them from the headings
    std::string prose;              // everything outside fenced blocks
};

MarkdownPage ReadMarkdownPage(const std::filesystem::path& file);

// GitHub's anchor of a heading: lower case, punctuation dropped, spaces as hyphens.
std::string HeadingAnchor(const std::string& heading);

}  // namespace docs
