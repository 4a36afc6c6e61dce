// The service table handed to every module: the services at their positions,
// and at every other position a routine that reports its number once.
#include <utility>

#include "panel_host.h"

namespace host {
namespace {

using namespace gauge;

PanelHost& Current() { return *PanelHost::Current(); }

void GAUGE_CALL Query(ElementHeader* root) { Current().ElementListQuery(root); }
void GAUGE_CALL Install(ElementHeader* root, ResourceHandle resources) { Current().ElementListInstall(root, resources); }
void GAUGE_CALL Initialize(ElementHeader* root) { Current().ElementListInitialize(root); }
void GAUGE_CALL Update(ElementHeader* root) { Current().ElementListUpdate(root); }
void GAUGE_CALL Generate(ElementHeader* root, u32 phase) { Current().ElementListGenerate(root, phase); }
void GAUGE_CALL Plot(ElementHeader* root) { Current().ElementListPlot(root); }
void GAUGE_CALL Kill(ElementHeader* root) { Current().ElementListKill(root); }
void GAUGE_CALL MouseInstall(MouseRect* list, GaugeHeader* header, PixelSize* size) { Current().MouseListInstall(list, header, size); }
void GAUGE_CALL MouseRegister(MouseRect* list, GaugeHeader* header) { Current().MouseListRegister(list, header); }
void GAUGE_CALL MouseUnregister(MouseRect* list, GaugeHeader* header) { Current().MouseListUnregister(list, header); }
void GAUGE_CALL KeyEvent(u32 event_id, u32 value) { Current().TriggerKeyEvent(event_id, value); }
void GAUGE_CALL InitVar(ModuleVar* var) { Current().InitializeVar(var); }
void GAUGE_CALL InitVarByName(ModuleVar* var, const char* name) { Current().InitializeVarByName(var, name); }
void GAUGE_CALL Lookup(ModuleVar* var) { Current().LookupVar(var); }

template <int Position>
void GAUGE_CALL Unsupported() {
    Current().UnsupportedService(Position);
}

template <int... Positions>
PanelServices MakeTable(std::integer_sequence<int, Positions...>) {
    ServiceSlot slots[] = {&Unsupported<Positions>...};
    static_assert(sizeof slots == sizeof(PanelServices));
    PanelServices table;
    static_assert(std::is_trivially_copyable_v<PanelServices>);
    __builtin_memcpy(&table, slots, sizeof table);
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
    static gauge::PanelServices table = MakeTable(std::make_integer_sequence<int, gauge::kPanelServiceCount>{});
    return &table;
}

}  // namespace host
