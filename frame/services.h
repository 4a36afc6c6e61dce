// The host's table of panel services, reached through the first ImportTable
// entry (ImportTable[0], of id kPanelServicesImportId).
// Slots count pointer-wide entries from 0; a module calls only the named ones
// and never looks at a result.
#pragma once

#include "records.h"

namespace gauge {

#pragma pack(push, 4)

using ServiceSlot = void(GAUGE_CALL*)();

struct PanelServices {
    ServiceSlot slots_0_23[24];
    void(GAUGE_CALL* ElementListQuery)(ElementHeader* root);                               // 24
    void(GAUGE_CALL* ElementListInstall)(ElementHeader* root, ResourceHandle resources);   // 25
    void(GAUGE_CALL* ElementListInitialize)(ElementHeader* root);                          // 26
    void(GAUGE_CALL* ElementListUpdate)(ElementHeader* root);                              // 27
    void(GAUGE_CALL* ElementListGenerate)(ElementHeader* root, u32 phase);                 // 28
    void(GAUGE_CALL* ElementListPlot)(ElementHeader* root);                                // 29
    ServiceSlot slot_30;
    void(GAUGE_CALL* ElementListKill)(ElementHeader* root);                                // 31
    void(GAUGE_CALL* MouseListInstall)(MouseRect* list, GaugeHeader* gauge, PixelSize* size);  // 32
    void(GAUGE_CALL* MouseListRegister)(MouseRect* list, GaugeHeader* gauge);              // 33
    void(GAUGE_CALL* MouseListUnregister)(MouseRect* list, GaugeHeader* gauge);            // 34
    ServiceSlot slot_35;
    void(GAUGE_CALL* TriggerKeyEvent)(u32 event_id, u32 value);                            // 36
    ServiceSlot slot_37;
    void(GAUGE_CALL* InitializeVar)(ModuleVar* var);                                       // 38
    void(GAUGE_CALL* InitializeVarByName)(ModuleVar* var, const char* name);               // 39
    void(GAUGE_CALL* LookupVar)(ModuleVar* var);                                           // 40
    ServiceSlot slots_41_63[23];
};

inline constexpr int kPanelServiceCount = 64;

#pragma pack(pop)

}  // namespace gauge
