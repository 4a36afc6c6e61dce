/*
 * Turns a precision and a rounding choice into an x87 control word and swaps it in around module
 * calls. ChooseModuleFpu stores the word in one shared variable, and each ModuleFpuScope copies it
 * on entry, loads it, and restores the caller's word on exit. Outside 32-bit x86 builds, reads
 * give 0 and writes do nothing.
 */
#include "module_fpu.h"

#include "hex.h"

namespace host {
namespace {

// Control word fields: exception masks in bits 0-5 (bit 6 reads as 1),
// precision in bits 8-9, rounding in bits 10-11.
constexpr std::uint16_t kAllExceptionsMasked = 0x007F;

std::uint16_t PrecisionField(int bits) { return bits == 24 ? 0x0000 : bits == 53 ? 0x0200 : 0x0300; }

std::uint16_t RoundingField(FpuRounding rounding) {
    switch (rounding) {
        case FpuRounding::kNearest: return 0x0000;
        case FpuRounding::kDown: return 0x0400;
        case FpuRounding::kUp: return 0x0800;
        case FpuRounding::kTowardZero: return 0x0C00;
    }
    return 0x0000;
}

#if defined(__i386__)
constexpr bool kModulesUseX87 = true;

std::uint16_t ReadControlWord() {
    std::uint16_t word = 0;
    __asm__ volatile("fnstcw %0" : "=m"(word));
    return word;
}

void WriteControlWord(std::uint16_t word) { __asm__ volatile("fldcw %0" : : "m"(word) : "memory"); }
#else
constexpr bool kModulesUseX87 = false;

std::uint16_t ReadControlWord() { return 0; }
void WriteControlWord(std::uint16_t) {}
#endif

std::uint16_t ModulesControlWord = FpuMode{}.ControlWord();

}  // namespace

// The fields do not overlap, so OR joins them: 53 bits with nearest gives 0x007F | 0x0200 =
// 0x027F, and "24,up" gives 0x087F.
std::uint16_t FpuMode::ControlWord() const {
    return static_cast<std::uint16_t>(kAllExceptionsMasked | PrecisionField(precision_bits) | RoundingField(rounding));
}

std::optional<FpuMode> ParseFpuMode(const std::string& text) {
    const auto comma = text.find(',');
    // With no comma, find gives npos and substr takes the whole text.
    const std::string bits = text.substr(0, comma);
    FpuMode mode;
    // Exact matches only, so stoi cannot throw here.
    if (bits == "24" || bits == "53" || bits == "64")
        mode.precision_bits = std::stoi(bits);
    else
        return std::nullopt;
    if (comma == std::string::npos) return mode;
    // "53," leaves an empty rounding, which matches no name and is refused.
    const std::string rounding = text.substr(comma + 1);
    if (rounding == "nearest")
        mode.rounding = FpuRounding::kNearest;
    else if (rounding == "down")
        mode.rounding = FpuRounding::kDown;
    else if (rounding == "up")
        mode.rounding = FpuRounding::kUp;
    else if (rounding == "zero")
        mode.rounding = FpuRounding::kTowardZero;
    else
        return std::nullopt;
    return mode;
}

bool ModuleFpuChoosable() { return kModulesUseX87; }

void ChooseModuleFpu(const FpuMode& mode) { ModulesControlWord = mode.ControlWord(); }

// Keeping entered_ means a later ChooseModuleFpu does not disturb the comparison in LeftChanged.
ModuleFpuScope::ModuleFpuScope() : caller_(ReadControlWord()), entered_(ModulesControlWord) {
    if (kModulesUseX87) WriteControlWord(entered_);
}

ModuleFpuScope::~ModuleFpuScope() {
    if (kModulesUseX87) WriteControlWord(caller_);
}

// Ask before the scope ends. The whole word is compared, so a changed exception mask counts too.
std::optional<std::string> ModuleFpuScope::LeftChanged() const {
    if (!kModulesUseX87) return std::nullopt;
    const std::uint16_t left = ReadControlWord();
    if (left == entered_) return std::nullopt;
    return "returned with the x87 control word " + Hex(left, 4) + ", not the " + Hex(entered_, 4) + " it was called with";
}

}  // namespace host
