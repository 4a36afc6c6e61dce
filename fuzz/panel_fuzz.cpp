// The panel-file parser on any text: it parses or throws a HostError naming
// the file, and what it gives lies within the panel's limits.
#include <cstdint>
#include <string>

#include "host_error.h"
#include "panel_file.h"

namespace {

bool Within(int value) { return value >= 0 && value <= host::kMaxPanelSide; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const host::PanelFile panel = host::ParsePanelFile(text, "panel.cfg", ".");
        if (panel.windows.empty()) __builtin_trap();
        for (const std::string& warning : panel.warnings)
            if (warning.rfind("panel.cfg:", 0) != 0) __builtin_trap();
        int last = -1;
        for (const host::PanelWindow& window : panel.windows) {
            if (window.number <= last || window.number > host::kLastWindowNumber || !Within(window.width) || !Within(window.height)) __builtin_trap();
            last = window.number;
            for (const host::PanelGauge& gauge : window.gauges)
                if (gauge.module.empty() || gauge.line < 1 || !Within(gauge.width) || !Within(gauge.height)) __builtin_trap();
        }
    } catch (const host::HostError& error) {
        if (std::string(error.what()).rfind("panel.cfg", 0) != 0) __builtin_trap();
    }
    return 0;
}
