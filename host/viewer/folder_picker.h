// The viewer's first screen when it is given a folder: the panel files and
// modules in it and in the folders below, to pick one to view.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "canvas.h"
#include "records.h"
#include "viewer_keys.h"

namespace host {

struct PickerEntry {
    std::filesystem::path path;
    bool panel = false;   // a panel file, else a module
    std::string about;    // "1 window, 4 gauges", or why the panel file does not read
};

// How deep below the folder the picker looks, and the most it lists.
inline constexpr int kPickerDepth = 2;
inline constexpr std::size_t kMostPickerEntries = 500;

// The panel files (.cfg) and then the modules (.gau), each in the order of
// their paths; folders whose names begin with a dot are passed over.
std::vector<PickerEntry> ListFolder(const std::filesystem::path& folder);

class FolderPicker {
public:
    FolderPicker(std::filesystem::path folder, std::vector<PickerEntry> entries, gauge::PixelSize size);

    void Resize(gauge::PixelSize size) { size_ = size; }
    gauge::PixelSize Size() const { return size_; }
    Canvas Render() const;

    void Key(ViewerKey key, char c = 0);
    void MouseDown(int x, int y);
    void MouseMove(int x, int y);

    const std::vector<PickerEntry>& Entries() const { return entries_; }
    std::size_t Selected() const { return selected_; }
    const std::optional<std::filesystem::path>& Picked() const { return picked_; }
    bool QuitRequested() const { return quit_; }

private:
    // The entry shown at a window row, if any.
    std::optional<std::size_t> EntryAt(int y) const;
    int RowsShown() const;
    int FirstShown() const;

    std::filesystem::path folder_;
    std::vector<PickerEntry> entries_;
    gauge::PixelSize size_;
    std::size_t selected_ = 0;
    std::optional<std::filesystem::path> picked_;
    bool quit_ = false;
};

}  // namespace host
