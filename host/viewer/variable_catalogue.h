// The variables a panel of this project reads, with a label, a way to show
// their value and a step for changing them by hand.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "variable_store.h"

namespace host {

enum class VariableKind {
    kNumber,     // a float stepped by `step`
    kSwitch,     // 0 or 1
    kUnits,      // 2 metres, else feet
    kGround,     // metres x 256, shown and stepped in metres
    kAdfMain,    // BCD kHz
    kAdfExtension,  // BCD tenths of a kHz (100 and up: a thousand kHz more)
    kVor,        // BCD of (MHz x 100 - 10000)
    kNamed,      // a named variable, a float
};

struct CatalogueEntry {
    std::uint32_t token = 0;  // 0 for a named variable
    std::string name;         // the named variable's name, else empty
    std::string label;
    VariableKind kind = VariableKind::kNumber;
    double step = 1.0;
};

// The known variables first, then every other token set and every other named variable.
std::vector<CatalogueEntry> CatalogueFor(const VariableStore& variables);

// "1650.0 m", "on", "0x1130 = 111.30 MHz", "metres (2)".
std::string FormatEntry(const CatalogueEntry& entry, const VariableStore& variables);

// One step up (direction > 0) or down, `times` steps at once. BCD figures
// step in their own digits and stay within the receivers' ranges.
void StepEntry(const CatalogueEntry& entry, VariableStore& variables, int direction, int times = 1);

// Sets an entry from typed text, in the unit FormatEntry shows (a frequency for
// the BCD receivers). Returns false, changing nothing, when the text does not read.
bool SetEntry(const CatalogueEntry& entry, VariableStore& variables, const std::string& text);

// BCD figures and the whole numbers they stand for.
std::uint32_t ToBcd(std::uint32_t number);
std::uint32_t FromBcd(std::uint32_t figure);

}  // namespace host
