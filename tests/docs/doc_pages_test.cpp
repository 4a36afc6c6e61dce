// The documentation stays true: the commands of its runnable blocks run and
// print what the page shows, its relative links lead somewhere, and every
// option a command's --help lists is told of somewhere.
//
// A block fenced as ```sh run is run, its lines one shell script, from a
// folder that looks like the project: the source's folders and, in build/bin,
// the programs just built. A block fenced as ```text output right after it is
// what it must print; a line "..." there stands for any number of lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "markdown_page.h"
#include "png_reader.h"
#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// The two pages at the top come first and are listed whether or not they exist, so each caller
// checks for the file before it reads it.
std::vector<fs::path> DocumentationPages() {
    const fs::path source = GAUGE_SOURCE_DIR;
    std::vector<fs::path> pages{source / "README.md", source / "CHANGELOG.md"};
    if (fs::is_directory(source / "docs"))
        for (const auto& entry : fs::recursive_directory_iterator(source / "docs"))
            if (entry.path().extension() == ".md") pages.push_back(entry.path());
    // A folder is walked in no fixed order, so the pages under docs are sorted to make runs alike.
    // The first two entries keep their places.
    std::sort(pages.begin() + 2, pages.end());
    return pages;
}

// The project as a reader of the page has it: the source and the built programs.
void LayOutProject(const fs::path& where) {
    // The entries are linked and not copied, so a block that writes below one of them reaches the
    // real source, while a new name at the top stays in the scratch folder.
    for (const auto& entry : fs::directory_iterator(GAUGE_SOURCE_DIR)) {
        const std::string name = entry.path().filename().string();
        // Build folders are left out so that "build" can be made below as a real folder. Were the
        // source's own linked here, the link to the programs would be made inside the source.
        if (name == ".git" || name.starts_with("build") || name == "dist" || name == "out") continue;
        fs::create_directory_symlink(entry.path(), where / name);
    }
    fs::create_directories(where / "build");
    fs::create_directory_symlink(GAUGE_MODULE_DIR, where / "build" / "bin");
}

// Spaces and carriage returns at a line's end, and empty lines at the end of the text, do not
// count in a comparison: "a \n\n" gives the one line "a". Empty lines before or between other
// lines do count.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
        lines.push_back(line);
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

// Whether `got` reads as `wanted`, "..." in `wanted` standing for any lines.
bool ReadsAs(const std::vector<std::string>& got, std::size_t g, const std::vector<std::string>& wanted, std::size_t w) {
    // When the wanted lines are used up the output must be too, so extra lines at the end fail
    // unless the page ends with "...".
    if (w == wanted.size()) return g == got.size();
    if (wanted[w] == "...") {
        // Tries each number of skipped lines, from none to all that remain. With a, "...", c
        // wanted and a, b, c printed, skipping none sets b against c and fails; skipping one finds
        // c.
        for (std::size_t skip = g; skip <= got.size(); ++skip)
            if (ReadsAs(got, skip, wanted, w + 1)) return true;
        return false;
    }
    return g < got.size() && got[g] == wanted[w] && ReadsAs(got, g + 1, wanted, w + 1);
}

// Runs the blocks of each page in order. A block with no output block after it has only to end
// with exit code 0.
TEST(DocumentationPages, RunnableExamplesRunAsShown) {
    int ran = 0;
    for (const fs::path& file : DocumentationPages()) {
        if (!fs::exists(file)) continue;
        const docs::MarkdownPage page = docs::ReadMarkdownPage(file);
        // One project folder a page: a block may use what the page's earlier blocks wrote.
        const testing_support::ScratchFolder project("doc-examples");
        LayOutProject(project.Path());
        for (std::size_t i = 0; i < page.blocks.size(); ++i) {
            const docs::FencedBlock& block = page.blocks[i];
            if (!block.Runnable()) continue;
            SCOPED_TRACE(file.filename().string() + ":" + std::to_string(block.line));
            ++ran;
            // With -e the shell stops at the first command that fails, so a failure in the middle
            // of a block is not hidden by a later success. The cd is the script's first line, and
            // its quotes keep a path with spaces whole.
            const auto run = testing_support::RunChild("/bin/sh", {"-ec", "cd '" + project.Path().string() + "'\n" + block.text});
            // A script ended by a signal has no exit code of its own to check, and later blocks
            // may need what it would have written, so the test stops here.
            ASSERT_TRUE(run.exited) << "ended by signal " << run.signal << "\n" << run.output;
            EXPECT_EQ(run.exit_code, 0) << block.text << "printed:\n" << run.output;
            // Only the block directly after this one can be its output; the bound keeps the last
            // block of a page from looking past the end.
            if (i + 1 < page.blocks.size() && page.blocks[i + 1].Output()) {
                const auto wanted = Lines(page.blocks[i + 1].text);
                EXPECT_TRUE(ReadsAs(Lines(run.output), 0, wanted, 0)) << block.text << "printed:\n" << run.output << "but the page shows:\n"
                                                                      << page.blocks[i + 1].text;
            }
        }
    }
    // Without this the test would pass on pages whose runnable blocks were all gone or fenced
    // under another name.
    EXPECT_GT(ran, 0) << "no page has a runnable block";
}

TEST(DocumentationPages, OutputBlocksFollowARunnableBlock) {
    for (const fs::path& file : DocumentationPages()) {
        if (!fs::exists(file)) continue;
        const docs::MarkdownPage page = docs::ReadMarkdownPage(file);
        for (std::size_t i = 0; i < page.blocks.size(); ++i)
            if (page.blocks[i].Output()) {
                // The check of i comes first because the first block has none before it. A second
                // output block in a row fails too, since the block before it is not runnable.
                EXPECT_TRUE(i > 0 && page.blocks[i - 1].Runnable())
                    << file.filename() << ":" << page.blocks[i].line << ": an output block that no runnable block comes before";
            }
    }
}

// The pictures the pages show are what tools/docs-pictures draws now.
TEST(DocumentationPages, PicturesAreWhatTheHostDrawsNow) {
    const fs::path committed = fs::path(GAUGE_SOURCE_DIR) / "docs" / "images";
    const testing_support::ScratchFolder fresh("doc-pictures");
    // The script gets the host just built through GAUGE_HOST and the scratch folder as its
    // argument, so the committed pictures are not written over.
    const auto run = testing_support::RunChild("/bin/sh", {"-ec", "GAUGE_HOST='" + std::string(GAUGE_HOST_PROGRAM) + "' '" +
                                                                      std::string(GAUGE_SOURCE_DIR) + "/tools/docs-pictures' '" +
                                                                      fresh.Path().string() + "'"});
    ASSERT_EQ(run.exit_code, 0) << run.output;
    int compared = 0;
    for (const auto& entry : fs::directory_iterator(committed)) {
        if (entry.path().extension() != ".png") continue;
        const fs::path drawn = fresh / entry.path().filename();
        if (!fs::exists(drawn)) {
            ADD_FAILURE() << entry.path().filename() << " is committed but tools/docs-pictures draws it no more";
            continue;
        }
        // The decoded pixels are compared and not the bytes of the files, so the same picture
        // packed in another way still passes.
        const host::Canvas want = testing_support::ReadPng(entry.path()), got = testing_support::ReadPng(drawn);
        EXPECT_TRUE(want.width == got.width && want.height == got.height && want.pixels == got.pixels)
            << entry.path().filename() << " differs from what the host draws now: run tools/docs-pictures, look, commit";
        ++compared;
    }
    // The loop above finds committed pictures that are no longer drawn or have changed; this one
    // goes the other way and finds new ones that were not committed.
    for (const auto& entry : fs::directory_iterator(fresh.Path()))
        EXPECT_TRUE(fs::exists(committed / entry.path().filename())) << entry.path().filename() << " is drawn but not committed";
    EXPECT_GT(compared, 0);
}

TEST(DocumentationPages, RelativeLinksLeadToFilesAndHeadings) {
    for (const fs::path& file : DocumentationPages()) {
        if (!fs::exists(file)) continue;
        const docs::MarkdownPage page = docs::ReadMarkdownPage(file);
        for (const docs::Link& link : page.links) {
            // "guide.md#set-up" gives the path "guide.md" and the anchor "set-up". "#set-up" has
            // an empty path and means the page itself, and without a '#' the whole target is the
            // path. Paths start from the folder of the page that holds the link.
            const auto hash = link.target.find('#');
            const std::string path = link.target.substr(0, hash), anchor = hash == std::string::npos ? "" : link.target.substr(hash + 1);
            const fs::path target = path.empty() ? file : file.parent_path() / path;
            const std::string where = file.filename().string() + ":" + std::to_string(link.line) + ": " + link.target;
            if (!fs::exists(target)) {
                ADD_FAILURE() << where << " leads to no file";
                continue;
            }
            if (!anchor.empty() && target.extension() == ".md") {
                EXPECT_TRUE(docs::ReadMarkdownPage(target).anchors.contains(anchor)) << where << ": no heading makes that anchor";
            }
        }
    }
}

TEST(DocumentationPages, EveryOptionOfEveryCommandIsToldOf) {
    // All pages are gathered into one text, prose and code blocks alike, so an option may be told
    // of on any page, even just in an example.
    std::string documentation;
    for (const fs::path& file : DocumentationPages())
        if (fs::exists(file)) {
            const docs::MarkdownPage page = docs::ReadMarkdownPage(file);
            documentation += page.prose;
            for (const auto& block : page.blocks) documentation += block.text;
        }
    const std::regex option("--[a-z][a-z0-9-]*");
    // The empty name stands for the host's own --help, asked for without a command.
    for (const char* command : {"", "run", "render", "view", "check"}) {
        std::vector<std::string> arguments;
        if (*command != '\0') arguments.push_back(command);
        arguments.push_back("--help");
        const auto run = testing_support::RunChild(GAUGE_HOST_PROGRAM, arguments);
        ASSERT_EQ(run.exit_code, 0) << command;
        for (auto it = std::sregex_iterator(run.output.begin(), run.output.end(), option); it != std::sregex_iterator(); ++it) {
            const std::string name = it->str();
            if (name == "--help") continue;
            // The option must not run on into a longer one: without the look ahead, a page that
            // tells only of --sound-out would also count for an option --sound.
            EXPECT_TRUE(std::regex_search(documentation, std::regex(name + "(?![a-z0-9-])")))
                << "gauge-host " << command << " --help lists " << name << ", which no page tells of";
        }
    }
}

}  // namespace
