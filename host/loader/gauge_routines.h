// The seven routines of a gauge header, by name, for checking that each is there.
#pragma once

#include <array>

#include "records.h"

namespace host {

struct NamedRoutine {
    const char* name;
    const void* routine;
};

inline std::array<NamedRoutine, 7> GaugeRoutines(const gauge::GaugeHeader& header) {
    return {{{"query", reinterpret_cast<const void*>(header.query)},
             {"install", reinterpret_cast<const void*>(header.install)},
             {"initialize", reinterpret_cast<const void*>(header.initialize)},
             {"update", reinterpret_cast<const void*>(header.update)},
             {"generate", reinterpret_cast<const void*>(header.generate)},
             {"draw", reinterpret_cast<const void*>(header.draw)},
             {"kill", reinterpret_cast<const void*>(header.kill)}}};
}

}  // namespace host
