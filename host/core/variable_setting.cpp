#include "variable_setting.h"

#include "numbers.h"

namespace host {

std::optional<VariableSetting> ReadVariableSetting(const VariableStore& variables, std::string_view key, std::string_view value,
                                                   std::string& error) {
    VariableSetting setting;
    if (const auto token = ReadFigure(key)) {
        setting.token = *token;
    } else {
        setting.named = variables.Named(std::string(key));
        if (setting.named == nullptr) {
            error = "'" + std::string(key) + "' is neither a token number nor a registered named variable";
            return std::nullopt;
        }
    }
    constexpr std::string_view kBcd = "bcd:";
    if (value.starts_with(kBcd)) {
        if (setting.named != nullptr) {
            error = "'" + std::string(key) + "' is a named variable, which holds a number, not a bcd figure";
            return std::nullopt;
        }
        const auto figure = ReadFigure(value.substr(kBcd.size()));
        if (!figure) {
            error = "'" + std::string(value) + "' is not bcd:FIGURE with a figure " + RangeText(kAny32Bits);
            return std::nullopt;
        }
        setting.raw = true;
        setting.figure = *figure;
    } else if (const auto number = ReadValue(value)) {
        setting.value = *number;
    } else {
        error = "'" + std::string(value) + "' is not a number";
        return std::nullopt;
    }
    return setting;
}

void ApplyVariableSetting(VariableStore& variables, const VariableSetting& setting) {
    if (setting.named != nullptr) *setting.named = setting.value;
    else if (setting.raw) variables.SetRaw32(setting.token, setting.figure);
    else variables.SetFloat(setting.token, setting.value);
}

}  // namespace host
