/*
 * Takes gauges through install, initialize, update, generate, draw and kill by calling the
 * routines in their module headers. Control runs both ways: CallModule marks a placement active
 * and enters the module, the module calls back into the services, and the element and mouse
 * services work on the active placement. A fault found there waits in pending_error_ and is thrown
 * as a HostError once the module has returned. Install fills the elements, update stores their
 * values, and plot hands the placement to the plotter. Placements point into modules, so they must
 * go before their module does.
 */
#include "panel_host.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "host_error.h"
#include "module_call.h"
#include "module_fpu.h"

namespace host {

namespace {

// The host read the module's records at install, but the module owns them: a
// routine in one is checked again before it is called, and one changed since
// to lie outside the module's code is this fault, "GAUGE: FIELD: is ADDRESS, ...".
bool InModuleCode(const GaugePlacement& placement, const void* routine) { return placement.module->Memory().InCode(AddressOf(routine)); }
std::string OutsideCode(const GaugePlacement& placement, const std::string& field, const void* routine) {
    return placement.module->HeaderRead(placement.header).label + ": " + field + ": is " + AddressText(AddressOf(routine)) + ", outside the module's code";
}

}  // namespace

PanelHost* PanelHost::current_ = nullptr;

PanelHost::PanelHost(GaugePlotter plot) : plot_(plot) {
    // Checked before current_ is set: a refused second host leaves the first one current, and its
    // destructor never runs to clear the pointer.
    if (current_ != nullptr) throw HostError("only one panel host can run at a time");
    current_ = this;
    on_warning = [](const std::string& message) { std::cerr << "gauge-host: warning: " << message << "\n"; };
}

// The host stays current until the last line, because the kill routines called here reach the
// services through it.
PanelHost::~PanelHost() {
    // Gauges still on the panel are taken off it before their modules go.
    for (auto it = placements_.rbegin(); it != placements_.rend(); ++it) {
        if (!(*it)->Live()) continue;
        try {
            // A HostError becomes a warning: leaving a destructor it would end the program, and
            // the gauges still waiting would miss their kill.
            Kill(**it);
        } catch (const HostError& error) {
            Warn(error.what());
        }
    }
    // Placements hold plain pointers to their module and its header, so they are destroyed before
    // the modules.
    placements_.clear();
    by_name_.clear();
    modules_.clear();
    current_ = nullptr;
}

LoadedModule& PanelHost::Load(const std::filesystem::path& path) {
    std::error_code error;
    // The resolved path is the key, so two spellings of one file find the same module. Where it
    // can't be resolved, the path as given serves.
    auto key = std::filesystem::weakly_canonical(path, error);
    if (error) key = path;
    auto& slot = modules_[key];
    if (!slot) {
        try {
            slot = std::make_unique<LoadedModule>(path, HostServiceTable());
        } catch (...) {
            // The lookup above has already made an empty slot; without this a null module would
            // stay in the map.
            modules_.erase(key);
            throw;
        }
    }
    return *slot;
}

GaugePlacement* PanelHost::FindPlacement(const std::string& name) {
    const auto found = by_name_.find(name);
    return found == by_name_.end() ? nullptr : found->second;
}

const GaugePlacement* PanelHost::FindPlacement(const std::string& name) const {
    const auto found = by_name_.find(name);
    return found == by_name_.end() ? nullptr : found->second;
}

void PanelHost::Remove(GaugePlacement& placement) {
    if (placement.Live()) throw HostError("gauge \"" + placement.name + "\" is still live; kill it before taking it off the panel");
    // The name is read here while the placement still exists. The last step destroys it, and the
    // caller's reference is dead from then on.
    by_name_.erase(placement.name);
    // A number given up is the first tried again, as a panel reloaded puts its gauges back under their names.
    const std::string numbered = std::string(placement.header->name) + "#";
    if (placement.name.rfind(numbered, 0) == 0) {
        const auto next = next_number_.find(placement.header->name);
        const int number = std::atoi(placement.name.c_str() + numbered.size());
        // With #2, #3 and #4 given, the next number is 5. Removing #3 lowers it to 3, so the next
        // unnamed gauge that needs a number becomes #3, and the one after it skips #4 and takes
        // #5. A suffix that doesn't begin with a number reads as 0 and changes nothing.
        if (next != next_number_.end() && number >= 2 && number < next->second) next->second = number;
    }
    std::erase_if(placements_, [&](const std::unique_ptr<GaugePlacement>& held) { return held.get() == &placement; });
}

void PanelHost::MoveTo(GaugePlacement& placement, std::size_t index) {
    const auto found = std::find_if(placements_.begin(), placements_.end(), [&](const auto& held) { return held.get() == &placement; });
    if (found == placements_.end()) return;
    std::unique_ptr<GaugePlacement> held = std::move(*found);
    placements_.erase(found);
    // The index counts places after the gauge was taken out: in A, B, C, moving A to 1 gives B, A,
    // C. One past the end puts it last. Only the owning pointer moves, so references to the
    // placement stay good.
    placements_.insert(placements_.begin() + static_cast<std::ptrdiff_t>(std::min(index, placements_.size())), std::move(held));
}

// A killed gauge blocks this too: whatever its state, its placement still points at the module
// until Remove takes it off.
void PanelHost::Unload(LoadedModule& module) {
    for (const auto& placement : placements_)
        if (placement->module == &module) throw HostError(module.FileName() + ": gauge \"" + placement->name + "\" is still on the panel");
    std::erase_if(modules_, [&](const auto& entry) { return entry.second.get() == &module; });
}

GaugePlacement& PanelHost::Place(LoadedModule& module, const std::string& gauge_name, gauge::PixelPoint at, const std::string& name) {
    gauge::GaugeHeader* header = gauge_name.empty() ? module.Gauges().front() : module.FindGauge(gauge_name);
    if (header == nullptr) {
        std::string names;
        for (const gauge::GaugeHeader* gauge : module.Gauges()) names += (names.empty() ? "" : ", ") + std::string(gauge->name);
        throw HostError(module.FileName() + ": has no gauge \"" + gauge_name + "\" (it has " + names + ")");
    }
    auto placement = std::make_unique<GaugePlacement>();
    placement->module = &module;
    placement->header = header;
    placement->at = at;
    placement->name = name.empty() ? header->name : name;
    // Only a gauge placed without a name is given a number; a name asked for that is already taken
    // is refused further down.
    if (name.empty() && FindPlacement(placement->name)) {
        // The next number not taken, counted on from the last one given: placing
        // many gauges of one module stays linear.
        int& next = next_number_[header->name];
        // A new counter starts at 0 and is raised to 2, since the first gauge bears the plain
        // name: three unnamed gauges "fuel" become "fuel", "fuel#2" and "fuel#3".
        next = std::max(next, 2);
        do placement->name = std::string(header->name) + "#" + std::to_string(next++);
        while (FindPlacement(placement->name));
    }
    if (FindPlacement(placement->name)) throw HostError("a gauge is already placed under the name \"" + placement->name + "\"");
    // The name index points at the placement itself, not at its slot in the vector, so it stays
    // good when the vector grows or is reordered.
    GaugePlacement& placed = *placements_.emplace_back(std::move(placement));
    by_name_.emplace(placed.name, &placed);
    try {
        Install(placed);
    } catch (const HostError&) {
        // A gauge whose install was refused does not stay on the panel; one that
        // installed and failed to initialize is live, and is killed as any other.
        if (placed.state == PlacementState::kPlaced) Remove(placed);
        throw;
    }
    return placed;
}

void PanelHost::Install(GaugePlacement& placed) {
    gauge::GaugeHeader* header = placed.header;
    // Reinstall comes through here too, so what an earlier install left is cleared; name and
    // position stay. The state moves on only after a call returns without a fault: a failed
    // install leaves kPlaced, a failed initialize leaves kInstalled.
    placed.state = PlacementState::kPlaced;
    placed.elements.clear();
    placed.mouse = {};
    placed.mouse_installed = placed.mouse_registered = false;
    placed.tokens_read_at_install.clear();
    placed.tokens_read_running.clear();
    CallModule(placed, "install", [&] { header->install(placed.module->Resources()); });
    // A module can return from install without ever calling ElementListInstall, and no fault would
    // be recorded for that; the empty list shows it.
    if (placed.elements.empty()) throw HostError(placed.module->FileName() + ": " + header->name + ": install did not install its element list");
    placed.state = PlacementState::kInstalled;
    CallModule(placed, "initialize", [&] { header->initialize(); });
    // Until this is set NoteRead files tokens under those read at install, so reads made during
    // initialize count there as well.
    placed.state = PlacementState::kRunning;
}

void PanelHost::Reinstall(const std::vector<GaugePlacement*>& gauges) {
    std::string first_failure;
    int failures = 0;
    // Only the first message is kept and the rest are counted, so one bad gauge doesn't keep the
    // others from their turn.
    const auto failed = [&](const HostError& error) {
        if (failures++ == 0) first_failure = error.what();
    };
    for (auto it = gauges.rbegin(); it != gauges.rend(); ++it) {
        try {
            // Kill marks the gauge killed only when its routine ends without a fault, so the
            // handler sets the state itself. All gauges are down before the first is installed
            // again.
            Kill(**it);
        } catch (const HostError& error) {
            (*it)->state = PlacementState::kKilled;
            failed(error);
        }
    }
    for (GaugePlacement* placement : gauges) {
        try {
            Install(*placement);
        } catch (const HostError& error) {
            failed(error);
        }
    }
    if (failures == 1) throw HostError(first_failure);
    // Three failures give the first message followed by "(and 2 more failures)". A gauge that
    // fails both its kill and its install counts twice.
    if (failures > 1) throw HostError(first_failure + " (and " + std::to_string(failures - 1) + " more failures)");
}

// Header routines and mouse callbacks are entered through here. The active placement tells the
// services whose call it is; the one before it is put back afterwards, so a call made from inside
// another returns to the right gauge.
template <class Call>
void PanelHost::CallModule(GaugePlacement& placement, const char* routine, Call&& call, const char* detail) {
    GaugePlacement* previous = active_;
    active_ = &placement;
    // Cleared first, so that a fault left over from elsewhere isn't blamed on this call.
    pending_error_.reset();
    {
        const ModuleCallScope site(placement.module->FileName().c_str(), placement.name.c_str(), routine, detail);
        const ModuleFpuScope fpu;
        call();
        // Checked after the call, while RecordFault keeps the first message: a fault a service has
        // already recorded is the one reported, ahead of a changed FPU state.
        if (const auto left = fpu.LeftChanged()) RecordFault(*left);
    }
    active_ = previous;
    if (pending_error_) {
        // A fault of the record reader names the gauge in its record path already.
        const bool named = pending_error_->rfind(placement.module->HeaderRead(placement.header).label + ": ", 0) == 0;
        // A service's fault reads "FILE: GAUGE: install: ElementListInstall: no root element
        // given". The text is copied out before the pending error is reset.
        std::string message = placement.module->FileName() + ": " + (named ? std::string() : std::string(placement.header->name) + ": ") + routine + ": " + *pending_error_;
        pending_error_.reset();
        throw HostError(message);
    }
}

// A gauge that isn't live is passed over without a fault, here and in the calls below, so callers
// may walk every placement.
void PanelHost::Update(GaugePlacement& placement) {
    if (placement.Live()) CallModule(placement, "update", [&] { placement.header->update(); });
}

void PanelHost::Generate(GaugePlacement& placement, std::uint32_t phase) {
    if (placement.Live()) CallModule(placement, "generate", [&] { placement.header->generate(phase); });
}

void PanelHost::Draw(GaugePlacement& placement) {
    if (placement.Live()) CallModule(placement, "draw", [&] { placement.header->draw(); });
}

void PanelHost::Query(GaugePlacement& placement) {
    if (placement.Live()) CallModule(placement, "query", [&] { placement.header->query(); });
}

void PanelHost::Kill(GaugePlacement& placement) {
    if (!placement.Live()) return;
    CallModule(placement, "kill", [&] { placement.header->kill(); });
    // Set after the call, so the gauge still counts as live while its kill routine runs, and stays
    // live if that faults. A second kill does nothing.
    placement.state = PlacementState::kKilled;
}

// Each gauge finishes all three calls before the next begins, and a fault thrown by one ends the
// frame for those after it.
void PanelHost::RunFrame() {
    for (auto& placement : placements_) {
        Update(*placement);
        Generate(*placement, 0);
        Draw(*placement);
    }
}

ClickResult PanelHost::Target(int panel_x, int panel_y, std::optional<int> window) {
    ClickResult result;
    // Walked backwards because later gauges are drawn over earlier ones.
    for (auto it = placements_.rbegin(); it != placements_.rend(); ++it) {
        GaugePlacement& placement = **it;
        gauge::PixelPoint point{};
        if (!placement.OnWindow(window)) continue;
        if (!placement.Live() || !placement.PanelToGauge(panel_x, panel_y, point)) continue;
        result.placement = &placement;
        result.point = point;
        if (placement.mouse_installed) result.area = placement.mouse.ChildAt(point.x, point.y);
        // The topmost gauge ends the search even where none of its areas is hit, so a click never
        // falls through to a gauge beneath it. Without an installed mouse list the area stays
        // null.
        return result;
    }
    return result;
}

ClickResult PanelHost::Click(int panel_x, int panel_y, std::optional<int> window) {
    ClickResult result = Target(panel_x, panel_y, window);
    // An area is set only along with its placement, so the placement needs no null check of its
    // own. The result still tells what was hit, with called left false.
    if (result.area == nullptr || !result.placement->mouse_registered) return result;
    gauge::MouseRect& rect = *result.area->rect;
    if (rect.callback == nullptr || (rect.mouse_flags & gauge::kLeftButtonDown) == 0) return result;
    GaugePlacement& placement = *result.placement;
    // No module code is running yet, so this fault is thrown at once instead of being recorded.
    if (const auto* callback = reinterpret_cast<const void*>(rect.callback); !InModuleCode(placement, callback))
        throw HostError(placement.module->FileName() + ": " +
                        OutsideCode(placement, "mouse list[" + std::to_string(result.area->record) + "].callback", callback));
    // The callback receives the point in the gauge's coordinates, not relative to the area hit.
    gauge::ClickPoint point{result.point.x, result.point.y};
    const std::string where = "area " + std::to_string(result.area->record) + ", a left-button press at gauge point (" + std::to_string(point.x) + ", " +
                              std::to_string(point.y) + ")";
    // The text for the crash report lives in a local, since CallModule takes only a pointer to it.
    // If the call faults, the throw passes over the line that sets called.
    CallModule(placement, "mouse callback", [&] { result.result = rect.callback(&point, gauge::kLeftButtonDown); }, where.c_str());
    result.called = true;
    return result;
}

// Only the first fault of a call is kept, since later ones may merely follow from it.
void PanelHost::RecordFault(const std::string& message) {
    if (!pending_error_) pending_error_ = message;
}

void PanelHost::Warn(const std::string& message) {
    if (on_warning) on_warning(message);
}

// Null tells a service to stop. With no active gauge there is no CallModule to throw a fault, so
// that case is a warning; a missing root is recorded and fails the routine.
GaugePlacement* PanelHost::ServiceTarget(const char* service, gauge::ElementHeader* root) {
    if (active_ == nullptr) {
        Warn(std::string(service) + " called outside any gauge routine");
        return nullptr;
    }
    if (root == nullptr) {
        RecordFault(std::string(service) + ": no root element given");
        return nullptr;
    }
    return active_;
}

// Nothing is done for this service beyond the check of its caller and root; the same holds for the
// initialize and generate services.
void PanelHost::ElementListQuery(gauge::ElementHeader* root) { ServiceTarget("ElementListQuery", root); }

void PanelHost::ElementListInstall(gauge::ElementHeader* root, gauge::ResourceHandle resources) {
    GaugePlacement* placement = ServiceTarget("ElementListInstall", root);
    if (placement == nullptr) return;
    try {
        RecordReader reader = placement->module->Reader();
        GaugeRead gauge = placement->module->HeaderRead(placement->header);
        // The tree is read from the root the module passed in this call, in place of the one in
        // the header read.
        gauge.root = AddressOf(root);
        std::vector<ElementRecord> records = ElementRecords(reader.ReadElementTree(gauge));
        // Built in a local list and moved over only when complete: if a record or picture fails,
        // the placement's list stays as it was, which is empty during an install.
        for (ElementRecord& record : records) {
            for (std::uint32_t id : PictureIds(*record.element)) record.pictures.push_back(&placement->module->Picture(resources, id));
            if (record.element->kind == gauge::kStaticImage) {
                gauge::ImageRecordHead& image = placement->module->ImageRecordFor(record.element);
                // The host fills in an image record from the element's first picture and writes
                // its address into the module's own element. MouseListInstall later accepts only
                // the size inside this record.
                image.size = {record.pictures[0]->width, record.pictures[0]->height};
                reinterpret_cast<gauge::StaticImageElement*>(record.element)->image = &image;
            }
        }
        placement->elements = std::move(records);
        // The canvas takes its size from the first picture of the first element and starts clear.
        // The memo described the old picture, so it goes with it.
        placement->picture = Canvas(placement->elements.front().pictures[0]->width, placement->elements.front().pictures[0]->height, kClear);
        placement->plot_memo.reset();
    } catch (const HostError& error) {
        RecordFault(error.what());
    }
}

void PanelHost::ElementListInitialize(gauge::ElementHeader* root) { ServiceTarget("ElementListInitialize", root); }

void PanelHost::ElementListUpdate(gauge::ElementHeader* root) {
    GaugePlacement* placement = ServiceTarget("ElementListUpdate", root);
    if (placement == nullptr) return;
    for (ElementRecord& record : placement->elements) {
        gauge::ModuleVar* var = ElementVar(*record.element);
        if (var == nullptr) continue;
        // A variable without a token isn't fetched: its value stays as the module left it, and
        // still goes to the callback and the element.
        if (var->token != 0) {
            var->old_value = var->value;
            const RawValue raw = variables_.Raw(var->token);
            // The bytes are copied as they are, with no conversion, so a value stored in another
            // form than a double reaches the callback bit for bit.
            std::memcpy(&var->value, raw.data(), sizeof var->value);
        }
        const gauge::ValueCallback callback = ElementValueCallback(*record.element);
        if (callback != nullptr && !InModuleCode(*placement, reinterpret_cast<const void*>(callback))) {
            RecordFault(OutsideCode(*placement, record.path + ".value_callback", reinterpret_cast<const void*>(callback)));
            // The update stops here, and the elements after this one keep the values of their last
            // update.
            return;
        }
        // A held element's callback still runs: the module may keep results of it for others.
        double value = var->value;
        if (callback != nullptr) {
            const ModuleCallScope site(placement->module->FileName().c_str(), placement->name.c_str(), "value callback", record.path.c_str());
            // Each callback has its own check, so a changed FPU state is reported against the
            // element's record path and not just against the whole update.
            const ModuleFpuScope fpu;
            value = callback(var);
            if (const auto left = fpu.LeftChanged()) RecordFault(record.path + ": value callback " + *left);
        }
        // A needle at 40 when the key fails stays at 40, and takes the current value at the first
        // update after the repair. An element that has no value yet takes one even under the
        // failure, so there is something to hold.
        if (record.has_value && ActiveFailure(record.failures, conditions_) == FailureAction::kHold) continue;
        record.value = value;
        record.has_value = true;
    }
}

void PanelHost::ElementListGenerate(gauge::ElementHeader* root, std::uint32_t) { ServiceTarget("ElementListGenerate", root); }

void PanelHost::ElementListPlot(gauge::ElementHeader* root) {
    GaugePlacement* placement = ServiceTarget("ElementListPlot", root);
    // Having no plotter or no elements is no fault; the picture is left as it is.
    if (placement == nullptr || placement->elements.empty() || plot_ == nullptr) return;
    plot_(*placement, conditions_);
}

void PanelHost::ElementListKill(gauge::ElementHeader* root) {
    GaugePlacement* placement = ServiceTarget("ElementListKill", root);
    if (placement == nullptr) return;
    // The picture stays, but with the list empty an update or plot finds nothing to work on until
    // the next install.
    placement->elements.clear();
}

void PanelHost::MouseListInstall(gauge::MouseRect* list, gauge::GaugeHeader* header, gauge::PixelSize* size) {
    if (active_ == nullptr) return Warn("MouseListInstall called outside any gauge routine");
    if (header != active_->header) return RecordFault("MouseListInstall: the list is installed for another gauge's header");
    if (pending_error_) return;  // the element list failed to install; there is no size to read
    // Only the size inside the image record the host stored is read: any other
    // address would be a guess at the module's memory.
    const gauge::ElementHeader* root = active_->Root();
    const auto* image = root->kind == gauge::kStaticImage ? reinterpret_cast<const gauge::StaticImageElement*>(root)->image : nullptr;
    if (image == nullptr || size != &active_->module->ImageRecordFor(root).size)
        return RecordFault("MouseListInstall: the size address is not the background's image record plus 4");
    try {
        const LoadedModule& module = *active_->module;
        const auto nodes = module.Reader().ReadMouseList(module.HeaderRead(active_->header), AddressOf(list), 0);
        // The areas are worked out within the background's size. The flag is set after them, so a
        // list that can't be read leaves the gauge without areas to click.
        active_->mouse = MouseAreas(nodes, AddressOf(list), *size);
        active_->mouse_installed = true;
    } catch (const HostError& error) {
        RecordFault(error.what());
    }
}

void PanelHost::MouseListRegister(gauge::MouseRect* list, gauge::GaugeHeader* header) {
    if (active_ == nullptr) return Warn("MouseListRegister called outside any gauge routine");
    // The routine is failing already, and a complaint here could only follow from that fault.
    if (pending_error_) return;
    if (!active_->mouse_installed || list != active_->mouse.List() || header != active_->header)
        return RecordFault("MouseListRegister: the list was not installed for this gauge");
    // Target finds areas as soon as the list is installed; Click needs this flag as well before it
    // calls a callback.
    active_->mouse_registered = true;
}

void PanelHost::MouseListUnregister(gauge::MouseRect* list, gauge::GaugeHeader* header) {
    if (active_ == nullptr) return Warn("MouseListUnregister called outside any gauge routine");
    if (list != active_->mouse.List() || header != active_->header)
        return RecordFault("MouseListUnregister: the list is not this gauge's");
    // The areas are kept, so the same list can be registered again without being installed anew.
    active_->mouse_registered = false;
}

void PanelHost::TriggerKeyEvent(std::uint32_t event_id, std::uint32_t value) {
    const Event event{event_id, value};
    // Logged before the listener is called, so one that looks at Events() finds this event there.
    events_.Add(event);
    if (on_event) on_event(event);
}

void PanelHost::NoteRead(std::uint32_t token) {
    if (active_ == nullptr || token == 0) return;
    // Each token is listed once, in the order of first reading. A token may stand in both lists
    // when it is read at install and again while running.
    auto& reads = active_->state == PlacementState::kRunning ? active_->tokens_read_running : active_->tokens_read_at_install;
    if (std::find(reads.begin(), reads.end(), token) == reads.end()) reads.push_back(token);
}

void PanelHost::InitializeVar(gauge::ModuleVar* var) {
    if (var == nullptr) return RecordFault("InitializeVar: no variable record given");
    NoteRead(var->token);
    const RawValue raw = variables_.Raw(var->token);
    // Raw bytes are copied, as in ElementListUpdate; old_value isn't touched here.
    std::memcpy(&var->value, raw.data(), sizeof var->value);
}

void PanelHost::InitializeVarByName(gauge::ModuleVar* var, const char* name) {
    if (var == nullptr || name == nullptr) return RecordFault("InitializeVarByName: no variable record or name given");
    double* storage = variables_.Named(name);
    // The module's record keeps the address of the host's storage, and LookupVar reads through it
    // later. When no storage is given the pointer becomes null and the value stays as it was.
    var->value_ptr = storage;
    if (storage) var->value = *storage;
}

void PanelHost::LookupVar(gauge::ModuleVar* var) {
    if (var == nullptr) return RecordFault("LookupVar: no variable record given");
    var->old_value = var->value;
    // A variable set up by name has no token, so it is read through its pointer and isn't noted.
    // With a token, or without a pointer, the variable store is asked.
    if (var->token == 0 && var->value_ptr != nullptr) {
        std::memcpy(&var->value, var->value_ptr, sizeof var->value);
        return;
    }
    NoteRead(var->token);
    const RawValue raw = variables_.Raw(var->token);
    std::memcpy(&var->value, raw.data(), sizeof var->value);
}

void PanelHost::UnsupportedService(int position) {
    // The insert fails for a position seen before, so each one is warned of once per host, naming
    // the module that called it first.
    if (!reported_services_.insert(position).second) return;
    std::string who = active_ ? active_->module->FileName() + ": " : std::string();
    Warn(who + "unsupported service " + std::to_string(position));
}

}  // namespace host
