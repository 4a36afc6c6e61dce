/*
 * Finds panel files and modules under a folder and lets a person choose one by keyboard or mouse.
 * ListFolder gathers, describes and sorts the entries; a FolderPicker built from such a list turns
 * key and mouse events into a selected index, a picked path or a quit flag, which the caller reads
 * back. Drawing and hit testing both go through RowHeight, RowsShown and FirstShown, so a click
 * lands on the row that was drawn; a layout change has to go through them too.
 */
#include "folder_picker.h"

#include <algorithm>

#include "host_error.h"
#include "line_file.h"
#include "panel_file.h"
#include "text.h"
#include "viewer_palette.h"

namespace host {
namespace {

constexpr Rgb kRefused = 0xFF8060;
constexpr int kTextSizeUsed = kLargeTextSize;
constexpr int kMargin = 12;
constexpr int kListTop = 3;  // rows above the list: the title, the hint and a blank

int RowHeight() { return LineHeight(kTextSizeUsed) + 4; }

bool IsModule(const std::filesystem::path& file) { return Lower(file.extension().string()) == ".gau"; }

// Reads the panel file to count its windows and gauges. A HostError becomes the text, so one
// unreadable file does not end the listing. Render picks the colour by the opening words "does not
// read", so the two must stay in step.
std::string AboutPanel(const std::filesystem::path& file) {
    try {
        const PanelFile panel = ReadPanelFile(file);
        std::size_t gauges = 0;
        for (const PanelWindow& window : panel.windows) gauges += window.gauges.size();
        return std::to_string(panel.windows.size()) + (panel.windows.size() == 1 ? " window, " : " windows, ") + std::to_string(gauges) +
               (gauges == 1 ? " gauge" : " gauges");
    } catch (const HostError& error) {
        return std::string("does not read: ") + error.what();
    }
}

// Adds a folder's own files first, then goes down into its subfolders. The starting folder is
// depth 0, so with kPickerDepth at 2 two levels below it are still read. The limit is only tested
// between subfolders, so found can end up longer than kMostPickerEntries; ListFolder makes the
// exact cut.
void Collect(const std::filesystem::path& folder, int depth, std::vector<std::filesystem::path>& found) {
    std::error_code error;
    std::vector<std::filesystem::path> below;
    // The error_code forms do not throw: a folder that cannot be opened counts as empty, and a
    // failure midway keeps what was found so far.
    for (auto it = std::filesystem::directory_iterator(folder, error); !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        const std::filesystem::path path = it->path();
        if (path.filename().string().starts_with(".")) continue;
        // Kept apart from error, so that an entry whose type cannot be read is passed over without
        // ending the loop.
        std::error_code kind;
        if (it->is_directory(kind)) below.push_back(path);
        else if (it->is_regular_file(kind) && (LooksLikePanelFile(path) || IsModule(path))) found.push_back(path);
    }
    if (depth >= kPickerDepth) return;
    // Directory order is unspecified; sorting settles which subfolders are visited before the
    // limit is reached.
    std::sort(below.begin(), below.end());
    for (const auto& sub : below) {
        if (found.size() >= kMostPickerEntries) return;
        Collect(sub, depth + 1, found);
    }
}

}  // namespace

std::vector<PickerEntry> ListFolder(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> found;
    Collect(folder, 0, found);
    std::vector<PickerEntry> entries;
    for (const auto& path : found) {
        // Stops before AboutPanel, so panel files past the limit are not opened.
        if (entries.size() >= kMostPickerEntries) break;
        const bool panel = LooksLikePanelFile(path);
        entries.push_back({.path = path, .panel = panel, .about = panel ? AboutPanel(path) : std::string()});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const PickerEntry& a, const PickerEntry& b) {
        return a.panel != b.panel ? a.panel : a.path < b.path;
    });
    return entries;
}

FolderPicker::FolderPicker(std::filesystem::path folder, std::vector<PickerEntry> entries, gauge::PixelSize size)
    : folder_(std::move(folder)), entries_(std::move(entries)), size_(size) {}

// One more row is kept below the list for the page line. With rows of 20 pixels and a height of
// 400 that gives 20 - 3 - 1 = 16. It is at least 1, because FirstShown divides by it.
int FolderPicker::RowsShown() const { return std::max(1, size_.height / RowHeight() - kListTop - 1); }

// The list scrolls by whole pages, so that the selected entry is always shown.
int FolderPicker::FirstShown() const {
    const int rows = RowsShown();
    // Integer division drops the place within the page: with 16 rows and entry 37 selected, 37 /
    // 16 * 16 = 32, so entries 32 to 47 are shown.
    return static_cast<int>(selected_) / rows * rows;
}

std::optional<std::size_t> FolderPicker::EntryAt(int y) const {
    const int row = y / RowHeight() - kListTop;
    if (y < 0 || row < 0 || row >= RowsShown()) return std::nullopt;
    const auto index = static_cast<std::size_t>(FirstShown() + row);
    // The last page may be only partly filled, and the rows below its entries hold nothing.
    if (index >= entries_.size()) return std::nullopt;
    return index;
}

Canvas FolderPicker::Render() const {
    Canvas canvas(std::max(size_.width, 1), std::max(size_.height, 1), kViewerBack);
    const int row = RowHeight();
    const TextClip clip{.right = canvas.width - kMargin};
    std::error_code error;
    // If no absolute path can be made, the title shows the folder as it was given.
    const std::filesystem::path absolute = std::filesystem::absolute(folder_, error).lexically_normal();
    DrawText(canvas, kMargin, 4, "gauge-host view: " + (error ? folder_ : absolute).string(), kViewerHeading, kTextSizeUsed, clip);
    DrawText(canvas, kMargin, 4 + row, "pick a panel or a module: up and down, enter or a click; q quits", kViewerDim, kTextSizeUsed, clip);
    if (entries_.empty()) {
        DrawText(canvas, kMargin, 4 + kListTop * row, "no panel files (.cfg) or modules (.gau) here or in the folders below", kViewerText, kTextSizeUsed, clip);
        return canvas;
    }
    const int first = FirstShown();
    // Measured from the longer of the two words plus a gap, so that names line up after "panel" as
    // well.
    const int kind_width = TextWidth("module  ", kTextSizeUsed);
    for (int shown = 0; shown < RowsShown() && first + shown < static_cast<int>(entries_.size()); ++shown) {
        const std::size_t index = static_cast<std::size_t>(first + shown);
        const PickerEntry& entry = entries_[index];
        const int y = (kListTop + shown) * row;
        // The bar is filled before the text, which would otherwise be painted over. It stops at
        // the canvas edge because RowsShown gives 1 even in a window too short for a row.
        if (index == selected_)
            for (int py = y; py < std::min(y + row, canvas.height); ++py)
                for (int px = kMargin / 2; px < canvas.width - kMargin / 2; ++px) canvas.At(px, py) = kViewerSelected;
        // Worked out from the paths alone, without the disk. The result is empty when one path is
        // absolute and the other relative, and then the full path is shown.
        const std::filesystem::path relative = entry.path.lexically_relative(folder_);
        const std::string name = (relative.empty() ? entry.path : relative).generic_string();
        DrawText(canvas, kMargin, y + 2, entry.panel ? "panel" : "module", kViewerDim, kTextSizeUsed, clip);
        DrawText(canvas, kMargin + kind_width, y + 2, name, kViewerText, kTextSizeUsed, clip);
        if (!entry.about.empty()) {
            const int x = kMargin + kind_width + TextWidth(name, kTextSizeUsed) + TextWidth("   ", kTextSizeUsed);
            DrawText(canvas, x, y + 2, entry.about, entry.about.starts_with("does not read") ? kRefused : kViewerDim, kTextSizeUsed, clip);
        }
    }
    // Shown only when there is more than one page. With 40 entries, 16 rows and entry 37 selected
    // it reads "entries 33 to 40 of 40".
    if (static_cast<int>(entries_.size()) > RowsShown()) {
        const std::string pages = "entries " + std::to_string(first + 1) + " to " +
                                  std::to_string(std::min<std::size_t>(entries_.size(), static_cast<std::size_t>(first + RowsShown()))) + " of " +
                                  std::to_string(entries_.size()) + " (page up, page down)";
        DrawText(canvas, kMargin, (kListTop + RowsShown()) * row + 2, pages, kViewerDim, kTextSizeUsed, clip);
    }
    return canvas;
}

void FolderPicker::Key(ViewerKey key, char c) {
    // An empty list gives 0, so the down and end keys leave the selection at 0 instead of wrapping
    // below it.
    const std::size_t last = entries_.empty() ? 0 : entries_.size() - 1;
    const auto rows = static_cast<std::size_t>(RowsShown());
    switch (key) {
        case ViewerKey::kUp: selected_ = selected_ > 0 ? selected_ - 1 : 0; return;
        case ViewerKey::kDown: selected_ = std::min(selected_ + 1, last); return;
        // Compared before subtracting because the index is unsigned: from entry 5 with 16 rows the
        // result is 0, not a huge number.
        case ViewerKey::kPageUp: selected_ = selected_ > rows ? selected_ - rows : 0; return;
        case ViewerKey::kPageDown: selected_ = std::min(selected_ + rows, last); return;
        case ViewerKey::kHome: selected_ = 0; return;
        case ViewerKey::kEnd: selected_ = last; return;
        case ViewerKey::kEnter:
            if (!entries_.empty()) picked_ = entries_[selected_].path;
            return;
        case ViewerKey::kEscape: quit_ = true; return;
        default: break;
    }
    if (c == 'q' || c == 'Q') quit_ = true;
}

// Pointing selects. EntryAt only returns entries of the current page, so moving the mouse never
// turns the page.
void FolderPicker::MouseMove(int, int y) {
    if (const auto entry = EntryAt(y)) selected_ = *entry;
}

// Picks from the click's own position, so no earlier mouse move is needed; a click off the list
// changes nothing.
void FolderPicker::MouseDown(int, int y) {
    if (const auto entry = EntryAt(y)) {
        selected_ = *entry;
        picked_ = entries_[*entry].path;
    }
}

}  // namespace host
