// The Windows interfaces that modules and host call: the real ones on
// Windows, this host's stand-ins elsewhere.
#pragma once

#if defined(_WIN32)
#include <windows.h>
#else
#include "winapi/kernel.h"
#endif
