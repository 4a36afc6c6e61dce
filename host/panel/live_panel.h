// A panel file's windows kept on a host while the files behind them may
// change: each module is loaded from a private copy, and a module whose file
// was rebuilt is loaded again and its gauges killed and installed anew; a
// panel file (or picture) that was edited is read again and every gauge placed
// anew. The host's variables stay as they are.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "module_copies.h"
#include "panel_loader.h"

namespace host {

class LivePanel {
public:
    LivePanel(PanelHost& host, PanelFile panel, const ModuleFinder& finder);
    LivePanel(const LivePanel&) = delete;
    LivePanel& operator=(const LivePanel&) = delete;

    // Places every window's gauges; one that cannot be placed shows as a
    // placeholder, a picture that cannot be read leaves its window without it.
    void Load();
    const PanelFile& File() const { return panel_; }
    const PanelLayout& Layout() const { return layout_; }
    // What the last load has to say: the file's warnings, pictures not shown, placeholders.
    std::vector<std::string> LoadReport() const;

    // Reads the panel file again when it, or a picture it names, changed since
    // it was read and has stayed the same since the last call, and places
    // every gauge anew from it. A file that cannot be read keeps the panel as
    // it is, and PanelError says why until an edit reads well. True when the
    // panel was placed anew.
    bool ReloadPanelIfChanged();
    const std::string& PanelError() const { return panel_error_; }

    // Reloads the modules whose files changed since they were loaded and have
    // stayed the same since the last call (so that a file being written is not
    // read half-way). Returns the module files reloaded.
    std::vector<std::filesystem::path> ReloadChanged();
    // Loads the module file again now and puts its gauges back; throws HostError
    // (the old gauges stay, and each fault the vet found is warned of) when the
    // new file is refused by the vet or cannot be loaded.
    void Reload(const std::filesystem::path& module_file);

    // Kills every gauge of the panel and installs it again where it stands,
    // the variables kept (what a gauge reads only at install is read anew).
    // Throws HostError when a gauge failed to install; the others run.
    void Reinstall();
    // The gauges the panel placed, in the host's order of placing.
    std::vector<GaugePlacement*> Placed() const;

    std::function<void(const std::string&)> on_note;
    // Reads a rebuilt module (its private copy) before it is swapped in, for
    // the faults that keep it out: each a line naming the record. Empty when
    // the module may be loaded. Unset, a rebuilt module is loaded as it is.
    std::function<std::vector<std::string>(const std::filesystem::path& copy)> vet;

private:
    struct Watched {
        FileStamp loaded;  // the file as it was copied
        FileStamp seen;    // the file at the last check
        std::filesystem::path copy;
    };

    // The module of a file, loaded from a private copy of it (kept while the file is unchanged).
    LoadedModule& LoadCopy(const std::filesystem::path& module_file);
    // Loads a copy; a message about it names the user's file, not the copy.
    LoadedModule& LoadFromCopy(const std::filesystem::path& copy, const std::filesystem::path& module_file);
    void Note(const std::string& text);
    void TakeDown();
    // Where the host draws the placement among its gauges.
    std::size_t DrawingIndex(const GaugePlacement* placement) const;
    // The panel file and the pictures it names, as they are now.
    std::map<std::filesystem::path, FileStamp> PanelStamps() const;

    PanelHost& host_;
    PanelFile panel_;
    const ModuleFinder& finder_;
    ModuleCopies copies_;
    PanelLayout layout_;
    std::map<std::filesystem::path, Watched> watched_;  // by the file the panel names
    std::map<std::filesystem::path, FileStamp> panel_loaded_, panel_seen_;  // the panel's own files as read, and at the last look
    std::string panel_error_;
};

}  // namespace host
