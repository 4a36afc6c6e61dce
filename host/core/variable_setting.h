// One variable set from outside the panel, as the live feed and `render --set`
// write it: KEY=VALUE, where KEY is a token number (decimal or 0x hex) or the
// name of a registered named variable, and VALUE a number, or bcd:FIGURE for a
// raw 32-bit figure such as a BCD frequency (24=bcd:0x1130).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "variable_store.h"

namespace host {

struct VariableSetting {
    std::uint32_t token = 0;
    double* named = nullptr;  // the named variable's storage, when KEY names one
    bool raw = false;         // bcd:FIGURE
    std::uint32_t figure = 0;
    double value = 0.0;
};

// Reads KEY and VALUE; nothing, with what is wrong in `error`, when they do not read.
std::optional<VariableSetting> ReadVariableSetting(const VariableStore& variables, std::string_view key, std::string_view value,
                                                   std::string& error);
void ApplyVariableSetting(VariableStore& variables, const VariableSetting& setting);

}  // namespace host
