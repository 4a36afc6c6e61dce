#include "module_exports.h"

namespace gauge {

// Loading and unloading always succeed; the module keeps no per-process state.
extern "C" int GAUGE_CALL DllMain(void*, u32, void*) { return 1; }

void GAUGE_CALL ModuleInit() {}
void GAUGE_CALL ModuleDeinit() {}

}  // namespace gauge
