// The binary interface between the panel host and a gauge module.
#pragma once

#include <cstdint>

// Everything that crosses between host and module uses this convention:
// stdcall on 32-bit Windows, the platform's default everywhere else.
#if defined(_WIN32) && !defined(_WIN64)
#define GAUGE_CALL __stdcall
#else
#define GAUGE_CALL
#endif

// The two exported records are the module's only public symbols.
#if defined(_WIN32)
#define GAUGE_EXPORT __declspec(dllexport)
#else
#define GAUGE_EXPORT __attribute__((visibility("default")))
#endif

namespace gauge {

using u32 = std::uint32_t;
using s32 = std::int32_t;
using f64 = double;

// The module's resource handle: the loaded image's base, as the Windows loader hands it out.
using ResourceHandle = void*;

}  // namespace gauge
