// The service table handed to every module: the services at their positions,
// and at every other position a routine that reports its number once.
#include <utility>

#include "module_call.h"
#include "panel_host.h"

namespace host {
namespace {

using namespace gauge;

// Every service is host code running inside a call of module code: a crash
// in it is the host's own, not the module's.
struct HostCall {
    // Members are built in the order they stand, so the scope is entered before the current panel
    // is looked up and left last of all. Swapping the two would run the lookup outside it.
    const HostCodeScope host;
    PanelHost& panel = *PanelHost::Current();
    PanelHost* operator->() { return &panel; }
};

// The unnamed HostCall lives until the semicolon, so its scope covers the whole service. The
// services below all work this way.
void GAUGE_CALL Query(ElementHeader* root) { HostCall()->ElementListQuery(root); }
void GAUGE_CALL Install(ElementHeader* root, ResourceHandle resources) { HostCall()->ElementListInstall(root, resources); }
void GAUGE_CALL Initialize(ElementHeader* root) { HostCall()->ElementListInitialize(root); }
void GAUGE_CALL Update(ElementHeader* root) { HostCall()->ElementListUpdate(root); }
void GAUGE_CALL Generate(ElementHeader* root, u32 phase) { HostCall()->ElementListGenerate(root, phase); }
void GAUGE_CALL Plot(ElementHeader* root) { HostCall()->ElementListPlot(root); }
void GAUGE_CALL Kill(ElementHeader* root) { HostCall()->ElementListKill(root); }
void GAUGE_CALL MouseInstall(MouseRect* list, GaugeHeader* header, PixelSize* size) { HostCall()->MouseListInstall(list, header, size); }
void GAUGE_CALL MouseRegister(MouseRect* list, GaugeHeader* header) { HostCall()->MouseListRegister(list, header); }
void GAUGE_CALL MouseUnregister(MouseRect* list, GaugeHeader* header) { HostCall()->MouseListUnregister(list, header); }
void GAUGE_CALL KeyEvent(u32 event_id, u32 value) { HostCall()->TriggerKeyEvent(event_id, value); }
void GAUGE_CALL InitVar(ModuleVar* var) { HostCall()->InitializeVar(var); }
void GAUGE_CALL InitVarByName(ModuleVar* var, const char* name) { HostCall()->InitializeVarByName(var, name); }
void GAUGE_CALL Lookup(ModuleVar* var) { HostCall()->LookupVar(var); }

// The position is a template argument because a call through a slot brings no number with it: each
// position gets a routine of its own that knows its number.
template <int Position>
void GAUGE_CALL Unsupported() {
    HostCall()->UnsupportedService(Position);
}

template <int... Positions>
PanelServices MakeTable(std::integer_sequence<int, Positions...>) {
    // The sequence starts at 0, so slot i holds the routine that reports i. A position not
    // assigned below keeps that routine.
    ServiceSlot slots[] = {&Unsupported<Positions>...};
    // Equal sizes mean the copy below neither reads past the slots nor leaves a part of the table
    // unset.
    static_assert(sizeof slots == sizeof(PanelServices));
    PanelServices table;
    static_assert(std::is_trivially_copyable_v<PanelServices>);
    // Copied as bytes, because the slots are of one pointer type while the table's members have
    // different signatures.
    __builtin_memcpy(&table, slots, sizeof table);
    // The real services must come after the copy, which would overwrite them with the reporting
    // routines.
    table.ElementListQuery = Query;
    table.ElementListInstall = Install;
    table.ElementListInitialize = Initialize;
    table.ElementListUpdate = Update;
    table.ElementListGenerate = Generate;
    table.ElementListPlot = Plot;
    table.ElementListKill = Kill;
    table.MouseListInstall = MouseInstall;
    table.MouseListRegister = MouseRegister;
    table.MouseListUnregister = MouseUnregister;
    table.TriggerKeyEvent = KeyEvent;
    table.InitializeVar = InitVar;
    table.InitializeVarByName = InitVarByName;
    table.LookupVar = Lookup;
    return table;
}

}  // namespace

gauge::PanelServices* HostServiceTable() {
    // Built on the first call and kept until the program ends, so every caller gets the same
    // table.
    static gauge::PanelServices table = MakeTable(std::make_integer_sequence<int, gauge::kPanelServiceCount>{});
    return &table;
}

}  // namespace host
