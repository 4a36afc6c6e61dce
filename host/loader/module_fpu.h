// The x87 mode that module code is entered with. On 32-bit Windows the
// modules compute on the x87, whose precision and rounding are whatever the
// calling thread's control word says: the simulator's C runtime leaves 53
// bits, Direct3D sets 24 when the simulator starts it, a MinGW program has 64.
// The host sets the chosen mode on every call into a module and takes its own
// back afterwards, so its own arithmetic never depends on the choice.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace host {

enum class FpuRounding { kNearest, kDown, kUp, kTowardZero };

struct FpuMode {
    int precision_bits = 53;  // 24, 53 or 64
    FpuRounding rounding = FpuRounding::kNearest;

    // All exceptions masked, as the simulator runs.
    std::uint16_t ControlWord() const;
};

// "53", "24,up", "64,zero": precision, then optionally nearest, down, up or zero.
std::optional<FpuMode> ParseFpuMode(const std::string& text);
inline constexpr const char* kFpuModeSyntax = "24|53|64[,nearest|down|up|zero]";

// Whether this host's modules compute on the x87, so that a mode means anything.
bool ModuleFpuChoosable();
// From now on module code is entered with `mode`; only where ModuleFpuChoosable().
void ChooseModuleFpu(const FpuMode& mode);

// While it lives, the thread runs in the modules' mode: make calls into
// module code inside one. A no-op where modules do not use the x87.
class ModuleFpuScope {
public:
    ModuleFpuScope();
    ~ModuleFpuScope();
    ModuleFpuScope(const ModuleFpuScope&) = delete;
    ModuleFpuScope& operator=(const ModuleFpuScope&) = delete;

    // Module code must hand the mode back as it found it. Empty when it did;
    // otherwise says what it left.
    std::optional<std::string> LeftChanged() const;

private:
    std::uint16_t caller_ = 0;
    std::uint16_t entered_ = 0;
};

}  // namespace host
