#include "module_exports.h"

extern "C" {

GAUGE_EXPORT gauge::ModuleLinkage Linkage = {
    .module_id = gauge::kModuleId,
    .module_init = gauge::ModuleInit,
    .module_deinit = gauge::ModuleDeinit,
    .reserved = {0, 0, 0},
    .gauges = {&gauge::ModuleGaugeHeader, nullptr},
};

// The first entry receives the host's service table when the module is loaded.
GAUGE_EXPORT gauge::ImportEntry ImportTable[2] = {
    {.id = gauge::kPanelServicesImportId, .pointer = nullptr},
    {.id = 0, .pointer = nullptr},
};

}
