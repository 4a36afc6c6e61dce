// The replacement panel host: loads modules, places their gauges, keeps the
// variables and the event log, and carries out the panel services the modules
// call. One host is current at a time; the service table reaches it.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "event_log.h"
#include "gauge_placement.h"
#include "gauge_plotter.h"
#include "host_window.h"
#include "loaded_module.h"
#include "panel_conditions.h"
#include "variable_store.h"

namespace host {

struct ClickResult {
    GaugePlacement* placement = nullptr;  // the gauge under the point, if any
    gauge::PixelPoint point{};            // the point in the gauge's own coordinates
    const MouseArea* area = nullptr;      // the child area hit, if any
    bool called = false;                  // whether its callback ran
    std::int32_t result = 0;              // what the callback returned
};

class PanelHost {
public:
    // `plot` draws a gauge when it plots itself; NULL leaves every picture as installed.
    explicit PanelHost(GaugePlotter plot);
    ~PanelHost();
    PanelHost(const PanelHost&) = delete;
    PanelHost& operator=(const PanelHost&) = delete;

    static PanelHost* Current() { return current_; }

    // Loads a module once; a second load of the same file returns the first.
    LoadedModule& Load(const std::filesystem::path& path);

    // Places a gauge of `module` (the first when `gauge_name` is empty) and runs its install and initialize.
    GaugePlacement& Place(LoadedModule& module, const std::string& gauge_name, gauge::PixelPoint at, const std::string& name = {});
    GaugePlacement* FindPlacement(const std::string& name);
    const GaugePlacement* FindPlacement(const std::string& name) const;
    // Takes a gauge that is not live (killed, or refused at install) off the panel.
    void Remove(GaugePlacement& placement);
    // Moves a gauge to `index` in the placing (and drawing) order.
    void MoveTo(GaugePlacement& placement, std::size_t index);
    // Unloads a module that no gauge on the panel comes from any more.
    void Unload(LoadedModule& module);
    const std::vector<std::unique_ptr<GaugePlacement>>& Placements() const { return placements_; }

    void Update(GaugePlacement& placement);
    void Generate(GaugePlacement& placement, std::uint32_t phase);
    void Draw(GaugePlacement& placement);
    void Query(GaugePlacement& placement);
    void Kill(GaugePlacement& placement);
    // Kills the gauges, the last placed first, then installs and initializes
    // each again where it stands, in the order given, under its name and at its
    // size: as a panel is put up anew, the variables kept. A gauge whose
    // install fails is left on the panel but not live; once every gauge was
    // tried the first failure is thrown, saying how many failed.
    void Reinstall(const std::vector<GaugePlacement*>& gauges);
    // Update, generate and draw every live gauge, in placing order. The
    // host keeps no time of its own: a FrameRunner moves the clock on.
    void RunFrame();

    // The simulator's main window that modules find: the 98 simulator's unless told otherwise.
    void SetHostWindow(HostWindowKind kind) { window_.Open(kind); }
    const HostWindow& Window() const { return window_; }

    // The gauge and child area that a click at a panel point would reach: the
    // topmost live gauge there (of that panel window only, when one is given),
    // and its first child area holding the point (mapped back into the gauge's
    // own coordinates when it is drawn scaled).
    ClickResult Target(int panel_x, int panel_y, std::optional<int> window = {});
    // A left-button press at a panel point, delivered to Target's area while its list is registered.
    ClickResult Click(int panel_x, int panel_y, std::optional<int> window = {});

    // The cockpit's light and the failed keys, which every update and draw from now on takes.
    const PanelConditions& Conditions() const { return conditions_; }
    void SetNight(bool night) { conditions_.night = night; }
    void Fail(std::uint32_t key) { conditions_.failed.insert(key); }
    void Repair(std::uint32_t key) { conditions_.failed.erase(key); }

    VariableStore& Variables() { return variables_; }
    const VariableStore& Variables() const { return variables_; }
    // The last events the gauges sent, for showing.
    const EventLog& Events() const { return events_; }

    // Called with every event as it is sent.
    std::function<void(const Event&)> on_event;
    std::function<void(const std::string&)> on_warning;

    // The services, as the table calls them.
    void ElementListQuery(gauge::ElementHeader* root);
    void ElementListInstall(gauge::ElementHeader* root, gauge::ResourceHandle resources);
    void ElementListInitialize(gauge::ElementHeader* root);
    void ElementListUpdate(gauge::ElementHeader* root);
    void ElementListGenerate(gauge::ElementHeader* root, std::uint32_t phase);
    void ElementListPlot(gauge::ElementHeader* root);
    void ElementListKill(gauge::ElementHeader* root);
    void MouseListInstall(gauge::MouseRect* list, gauge::GaugeHeader* header, gauge::PixelSize* size);
    void MouseListRegister(gauge::MouseRect* list, gauge::GaugeHeader* header);
    void MouseListUnregister(gauge::MouseRect* list, gauge::GaugeHeader* header);
    void TriggerKeyEvent(std::uint32_t event_id, std::uint32_t value);
    void InitializeVar(gauge::ModuleVar* var);
    void InitializeVarByName(gauge::ModuleVar* var, const char* name);
    void LookupVar(gauge::ModuleVar* var);
    void UnsupportedService(int position);

private:
    // Runs module code for `placement`; what a service found wrong while it ran
    // is thrown afterwards, never through the module's own frames.
    // `detail` says what the call is for, in a crash report.
    template <class Call>
    void CallModule(GaugePlacement& placement, const char* routine, Call&& call, const char* detail = nullptr);
    // The placement a service call concerns, or NULL after recording why not.
    GaugePlacement* ServiceTarget(const char* service, gauge::ElementHeader* root);
    // Runs a placed gauge's install and initialize.
    void Install(GaugePlacement& placement);
    // Notes that the running gauge read a token, and when.
    void NoteRead(std::uint32_t token);
    void RecordFault(const std::string& message);
    void Warn(const std::string& message);

    static PanelHost* current_;

    VariableStore variables_;
    EventLog events_;
    GaugePlotter plot_;
    std::map<std::filesystem::path, std::unique_ptr<LoadedModule>> modules_;
    std::vector<std::unique_ptr<GaugePlacement>> placements_;
    std::unordered_map<std::string, GaugePlacement*> by_name_;  // every placement, by its name
    std::unordered_map<std::string, int> next_number_;          // by gauge name: the next "#N" to try
    GaugePlacement* active_ = nullptr;
    std::optional<std::string> pending_error_;
    std::set<int> reported_services_;
    HostWindow window_{HostWindowKind::kSimulator98};
    PanelConditions conditions_;
};

// The table every loaded module receives; each slot reaches PanelHost::Current().
gauge::PanelServices* HostServiceTable();

}  // namespace host
