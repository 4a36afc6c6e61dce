#include "live_panel.h"

#include <algorithm>

#include "host_error.h"
#include "module_finder.h"

namespace host {

LivePanel::LivePanel(PanelHost& host, PanelFile panel, const ModuleFinder& finder) : host_(host), panel_(std::move(panel)), finder_(finder) {}

void LivePanel::Note(const std::string& text) {
    if (on_note) on_note(text);
}

std::filesystem::path LivePanel::LoadCopy(const std::filesystem::path& module_file) {
    auto found = watched_.find(module_file);
    if (found != watched_.end()) return found->second.copy;
    Watched watched;
    watched.loaded = watched.seen = StampOf(module_file);
    watched.copy = copies_.Copy(module_file);
    watched_.emplace(module_file, watched);
    return watched.copy;
}

void LivePanel::Load() {
    layout_ = PlacePanel(host_, panel_, finder_, {.skip_failed_gauges = true, .load_from = [this](const std::filesystem::path& file) { return LoadCopy(file); }});
}

std::vector<std::filesystem::path> LivePanel::ReloadChanged() {
    std::vector<std::filesystem::path> reloaded;
    for (auto& [file, watched] : watched_) {
        const FileStamp now = StampOf(file);
        const bool settled = now == watched.seen;
        watched.seen = now;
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
    const FileStamp stamp = StampOf(module_file);
    const std::filesystem::path copy = copies_.Copy(module_file);
    LoadedModule* fresh = nullptr;
    try {
        if (vet) {
            const std::vector<std::string> faults = vet(copy);
            if (!faults.empty()) {
                constexpr std::size_t kShown = 5;
                for (std::size_t i = 0; i < faults.size() && i < kShown; ++i)
                    if (host_.on_warning) host_.on_warning("reload: " + faults[i]);
                throw HostError(module_file.filename().string() + ": the rebuilt module has " + std::to_string(faults.size()) +
                                (faults.size() == 1 ? " fault" : " faults") + (faults.size() > kShown ? " (the first 5 above)" : " (above)") +
                                "; the gauges of the last good build go on");
            }
        }
        fresh = &host_.Load(copy);
    } catch (...) {
        copies_.Discard(copy);
        throw;
    }

    // The old module's gauges come off the panel, remembering where they were in the drawing order.
    LoadedModule* old = nullptr;
    std::vector<std::pair<PlacedPanelGauge*, std::size_t>> affected;
    for (PlacedPanelGauge& gauge : layout_.gauges) {
        if (gauge.module_file != module_file) continue;
        if (gauge.placement != nullptr) {
            old = gauge.placement->module;
            const auto& all = host_.Placements();
            const auto at = std::find_if(all.begin(), all.end(), [&](const auto& held) { return held.get() == gauge.placement; });
            affected.emplace_back(&gauge, static_cast<std::size_t>(at - all.begin()));
            host_.Kill(*gauge.placement);
            host_.Remove(*gauge.placement);
            gauge.placement = nullptr;
        } else {
            affected.emplace_back(&gauge, host_.Placements().size());
        }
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
    watched.loaded = watched.seen = stamp;

    std::sort(affected.begin(), affected.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    for (auto& [gauge, index] : affected) {
        try {
            gauge->placement = &PlacePanelGauge(host_, panel_, *gauge->line, copy);
            host_.MoveTo(*gauge->placement, index);
            gauge->problem.clear();
        } catch (const HostError& error) {
            gauge->problem = error.what();
            if (host_.on_warning) host_.on_warning(gauge->problem + " (gauge left out)");
        }
    }
    Note("reloaded " + module_file.filename().string());
}

}  // namespace host
