// The panel-file parser on any text: it parses or throws a HostError naming
// the file, and what it gives lies within the panel's limits.
#include <cstdint>
#include <string>

#include "host_error.h"
#include "panel_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const host::PanelFile panel = host::ParsePanelFile(text, "panel.cfg", ".");
        if (panel.width < 0 || panel.height < 0 || panel.width > host::kMaxPanelSide || panel.height > host::kMaxPanelSide) __builtin_trap();
        if (panel.gauges.empty()) __builtin_trap();
        for (const host::PanelGauge& gauge : panel.gauges)
            if (gauge.module.empty() || gauge.line < 1 || gauge.width < 0 || gauge.height < 0) __builtin_trap();
    } catch (const host::HostError& error) {
        if (std::string(error.what()).rfind("panel.cfg", 0) != 0) __builtin_trap();
    }
    return 0;
}
