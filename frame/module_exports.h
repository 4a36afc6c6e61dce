// The module's two exported records and its one gauge.
#pragma once

#include "records.h"

extern "C" {
GAUGE_EXPORT extern gauge::ModuleLinkage Linkage;
GAUGE_EXPORT extern gauge::ImportEntry ImportTable[2];
}

namespace gauge {

// Every module defines its one gauge under this name; the frame lists it in Linkage.
extern GaugeHeader ModuleGaugeHeader;

// The library's entry routine and the two module routines of Linkage.
extern "C" int GAUGE_CALL DllMain(void* instance, u32 reason, void* reserved);
void GAUGE_CALL ModuleInit();
void GAUGE_CALL ModuleDeinit();

}  // namespace gauge
