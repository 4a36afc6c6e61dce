/*
 * Keeps the gauges of a panel on a host in step with files that change, by comparing file stamps
 * at each call. Load places the panel through LoadCopy, which records each module's stamps and
 * private copy in watched_. ReloadChanged and ReloadPanelIfChanged act on a changed stamp only
 * once two looks in a row agree. Both prepare the new module or panel file before they take gauges
 * down, so a refused one leaves the old gauges running. layout_ points at placements the host
 * holds, so its pointers are dropped when gauges are removed.
 */
#include "live_panel.h"

#include <algorithm>
#include <set>

#include "host_error.h"
#include "module_finder.h"

namespace host {

// The host and the finder are kept by reference, so both must outlive this object; the panel is
// its own.
LivePanel::LivePanel(PanelHost& host, PanelFile panel, const ModuleFinder& finder) : host_(host), panel_(std::move(panel)), finder_(finder) {}

void LivePanel::Note(const std::string& text) {
    if (on_note) on_note(text);
}

LoadedModule& LivePanel::LoadCopy(const std::filesystem::path& module_file) {
    auto found = watched_.find(module_file);
    // A file already watched is served from the copy it has, even if the file has changed since:
    // picking up a new build is left to Reload.
    if (found == watched_.end()) {
        Watched watched;
        // The stamp is taken before the copy. If the file is written in between, the stamp is the
        // older one and the next check sees a change; the other way round that build could be
        // missed.
        watched.loaded = watched.seen = StampOf(module_file);
        watched.copy = copies_.Copy(module_file);
        found = watched_.emplace(module_file, watched).first;
    }
    return LoadFromCopy(found->second.copy, module_file);
}

LoadedModule& LivePanel::LoadFromCopy(const std::filesystem::path& copy, const std::filesystem::path& module_file) {
    try {
        return host_.Load(copy);
    } catch (const HostError& error) {
        throw HostError(NamingOriginal(error.what(), copy, module_file));
    }
}

void LivePanel::Load() {
    // The layout asks for modules through LoadCopy, so the host is given the private copies and
    // never the files the panel names.
    layout_ = PlacePanel(host_, panel_, finder_,
                         {.window = {}, .allow_missing = true, .load = [this](const std::filesystem::path& file) -> LoadedModule& { return LoadCopy(file); }});
    for (const std::string& line : LoadReport()) Note(line);
    panel_loaded_ = panel_seen_ = PanelStamps();
}

std::vector<std::string> LivePanel::LoadReport() const {
    std::vector<std::string> lines;
    for (const std::string& warning : panel_.warnings) lines.push_back("warning: " + warning);
    for (const WindowLayout& window : layout_.windows)
        if (!window.picture_problem.empty()) lines.push_back("warning: " + window.picture_problem);
    for (const std::string& missing : layout_.Missing()) lines.push_back("placeholder: " + missing);
    return lines;
}

std::map<std::filesystem::path, FileStamp> LivePanel::PanelStamps() const {
    std::map<std::filesystem::path, FileStamp> stamps;
    // A panel that was not read from a file has no stamps. Its map is empty at each look, so
    // ReloadPanelIfChanged finds no change.
    if (!panel_.from_file) return stamps;
    stamps[panel_.source] = StampOf(panel_.source);
    for (const PanelWindow& window : panel_.windows) {
        if (window.picture.empty()) continue;
        try {
            const std::filesystem::path picture = FindPanelPicture(panel_, window);
            // The maps are compared by path as well as by stamp, so a picture now found at another
            // path also counts as a change.
            stamps[picture] = StampOf(picture);
        } catch (const HostError&) {
            // A picture that is not there yet is looked for again after the next edit of the panel file.
        }
    }
    return stamps;
}

std::size_t LivePanel::DrawingIndex(const GaugePlacement* placement) const {
    const auto& order = host_.Placements();
    const auto at = std::find_if(order.begin(), order.end(), [&](const auto& held) { return held.get() == placement; });
    // A placement the host does not hold gives the number of placements, one past the last index.
    return static_cast<std::size_t>(at - order.begin());
}

std::vector<GaugePlacement*> LivePanel::Placed() const {
    std::set<const GaugePlacement*> ours;
    for (const WindowLayout& window : layout_.windows)
        for (const PlacedPanelGauge& gauge : window.gauges)
            if (gauge.placement != nullptr) ours.insert(gauge.placement);
    // In the host's order of placing (and drawing), which a reload may have changed.
    std::vector<GaugePlacement*> placed;
    for (const auto& held : host_.Placements())
        if (ours.contains(held.get())) placed.push_back(held.get());
    return placed;
}

void LivePanel::Reinstall() {
    const std::vector<GaugePlacement*> placed = Placed();
    // When this throws, the note below is not given.
    host_.Reinstall(placed);
    Note("reinstalled " + std::to_string(placed.size()) + (placed.size() == 1 ? " gauge" : " gauges"));
}

void LivePanel::TakeDown() {
    const std::vector<GaugePlacement*> placed = Placed();
    // Last placed first, as the host takes a panel down.
    for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
        try {
            host_.Kill(**it);
            host_.Remove(**it);
        } catch (const HostError& error) {
            Note(std::string("warning: ") + error.what());
        }
    }
    // The placements are gone from the host, so the pointers to them must go as well.
    layout_ = {};
}

bool LivePanel::ReloadPanelIfChanged() {
    const auto now = PanelStamps();
    // Two looks are needed: the first call after an edit sees a stamp unlike panel_seen_ and only
    // records it, and the next one acts if the stamp is still the same. An edit going on between
    // calls keeps putting the reload off.
    const bool settled = now == panel_seen_;
    panel_seen_ = now;
    if (now == panel_loaded_ || !settled) return false;
    // Tried once per change: the next edit tries again.
    panel_loaded_ = now;
    PanelFile fresh;
    try {
        // Read into a separate object, so that a file that cannot be read leaves panel_ and its
        // gauges untouched.
        fresh = ReadPanelFile(panel_.source);
    } catch (const HostError& error) {
        panel_error_ = error.what();
        Note(std::string("panel file not reloaded, the panel stays as it was: ") + error.what());
        return false;
    }
    panel_error_.clear();
    // TakeDown finds the gauges through layout_, so it runs before Load replaces it. watched_
    // keeps its entries, and Load uses the same module copies again.
    TakeDown();
    panel_ = std::move(fresh);
    Load();
    Note("reloaded " + std::filesystem::path(panel_.source).filename().string());
    return true;
}

std::vector<std::filesystem::path> LivePanel::ReloadChanged() {
    std::vector<std::filesystem::path> reloaded;
    // Reload changes entries of watched_ but adds and removes none, so the loop can go on over the
    // map.
    for (auto& [file, watched] : watched_) {
        const FileStamp now = StampOf(file);
        const bool settled = now == watched.seen;
        watched.seen = now;
        // A file that is gone, as it may be in the middle of a rebuild, is left alone. When it is
        // back, its stamp differs from the empty one in seen, so it too has to hold still for two
        // looks.
        if (!now.exists || now == watched.loaded || !settled) continue;
        try {
            Reload(file);
            reloaded.push_back(file);
        } catch (const HostError& error) {
            // Tried once per change: the next rebuild tries again.
            watched.loaded = now;
            if (host_.on_warning) host_.on_warning(std::string("reload: ") + error.what());
        }
    }
    return reloaded;
}

void LivePanel::Reload(const std::filesystem::path& module_file) {
    auto found = watched_.find(module_file);
    if (found == watched_.end()) throw HostError(module_file.string() + ": no gauge of this panel comes from this file");
    Watched& watched = found->second;
    // Taken before the copy for the same reason as in LoadCopy.
    const FileStamp stamp = StampOf(module_file);
    const std::filesystem::path copy = copies_.Copy(module_file);
    LoadedModule* fresh = nullptr;
    try {
        if (vet) {
            const std::vector<std::string> faults = vet(copy);
            if (!faults.empty()) {
                // With 7 faults, five are warned of one by one and the exception says 7 faults,
                // the first 5 above.
                constexpr std::size_t kShown = 5;
                for (std::size_t i = 0; i < faults.size() && i < kShown; ++i)
                    if (host_.on_warning) host_.on_warning("reload: " + faults[i]);
                const std::string shown = faults.size() > kShown ? " (the first " + std::to_string(kShown) + " above)" : " (above)";
                throw HostError(module_file.filename().string() + ": the rebuilt module has " + std::to_string(faults.size()) +
                                (faults.size() == 1 ? " fault" : " faults") + shown + "; the gauges of the last good build go on");
            }
        }
        // Loaded while the old gauges still run: up to here nothing on the panel has changed, so a
        // throw leaves it as it was.
        fresh = &LoadFromCopy(copy, module_file);
    } catch (...) {
        // watched_ does not know this copy yet, so nothing else would remove it before copies_
        // itself goes.
        copies_.Discard(copy);
        throw;
    }

    // The old module's gauges come off the panel, remembering where they were in the drawing order.
    struct Affected {
        // Both point into layout_, which holds because Reload adds and removes no windows or
        // gauges there.
        WindowLayout* window;
        PlacedPanelGauge* gauge;
        std::size_t index;
    };
    LoadedModule* old = nullptr;
    std::vector<Affected> affected;
    for (WindowLayout& window : layout_.windows)
        for (PlacedPanelGauge& gauge : window.gauges) {
            if (gauge.module_file != module_file) continue;
            // A gauge shown as a placeholder has nothing to kill, but is listed so that the new
            // build gets a try at placing it.
            if (gauge.placement == nullptr) {
                affected.push_back({&window, &gauge, host_.Placements().size()});
                continue;
            }
            old = gauge.placement->module;
            affected.push_back({&window, &gauge, DrawingIndex(gauge.placement)});
            host_.Kill(*gauge.placement);
            host_.Remove(*gauge.placement);
            // Cleared at once: if placing fails below, the gauge is left as a placeholder and not
            // with a pointer to a removed placement.
            gauge.placement = nullptr;
        }
    if (old == nullptr) {
        // Nothing of the old file is on the panel (it was refused): find its module by the copy it was loaded from.
        for (const auto& placement : host_.Placements())
            if (placement->module->Path() == watched.copy) old = placement->module;
    }
    if (old != nullptr && old != fresh) {
        try {
            host_.Unload(*old);
        } catch (const HostError&) {
            // A gauge of it placed by other means stays; the module stays with it.
        }
    }
    copies_.Discard(watched.copy);
    watched.copy = copy;
    // Both stamps are those of the build just copied, so the next ReloadChanged leaves it alone
    // unless the file has changed again.
    watched.loaded = watched.seen = stamp;

    std::sort(affected.begin(), affected.end(), [](const Affected& a, const Affected& b) { return a.index < b.index; });
    for (const Affected& each : affected) {
        PlacedPanelGauge& gauge = *each.gauge;
        try {
            gauge.placement = &PlacePanelGauge(host_, panel_, *each.window, *gauge.line, *fresh);
            host_.MoveTo(*gauge.placement, each.index);
            // A former placeholder that now places loses its old message.
            gauge.problem.clear();
        } catch (const HostError& error) {
            gauge.problem = error.what();
            Note("placeholder: " + gauge.problem);
        }
    }
    Note("reloaded " + module_file.filename().string());
}

}  // namespace host
