#include "module_exports.h"

extern "C" {

GAUGE_EXPORT gauge::ModuleLinkage Linkage = {
    .module_id = 0x13,
    .module_init = gauge::ModuleInit,
    .module_deinit = gauge::ModuleDeinit,
    .reserved = {0, 0, 0},
    .gauges = {&gauge::ModuleGaugeHeader, nullptr},
};

// Entry 1 receives the host's service table when the module is loaded.
GAUGE_EXPORT gauge::ImportEntry ImportTable[2] = {
    {.id = 0x0F, .pointer = nullptr},
    {.id = 0, .pointer = nullptr},
};

}
