/*
 * Turns a KEY and VALUE pair of texts into a checked setting, then writes that setting into the
 * variable store. Reading only looks names up, so a pair that fails changes no variable; the write
 * happens in ApplyVariableSetting alone. A setting for a named variable carries a pointer into the
 * store it was read against, so it must not be applied after that store is gone.
 */
#include "variable_setting.h"

#include "numbers.h"
#include "shown_text.h"

namespace host {
namespace {

std::string Quoted(std::string_view piece) { return "'" + ShownText(piece, kShownPiece) + "'"; }

// A key that starts like a number was meant as a token.
bool LooksLikeANumber(std::string_view key) {
    // Steps over one sign: "-5" is tested at index 1, while a lone "-" has nothing there and is no
    // number.
    const std::size_t digit = !key.empty() && (key[0] == '-' || key[0] == '+') ? 1 : 0;
    return digit < key.size() && key[digit] >= '0' && key[digit] <= '9';
}

}  // namespace

std::optional<VariableSetting> ReadVariableSetting(const VariableStore& variables, std::string_view key, std::string_view value,
                                                   std::string& error) {
    VariableSetting setting;
    if (const auto token = ReadFigure(key)) {
        // The token reading comes first, so a named variable whose name reads as a figure cannot
        // be set by that name.
        setting.token = *token;
    } else if ((setting.named = variables.Named(std::string(key))) == nullptr) {
        error = LooksLikeANumber(key) ? "token " + Quoted(key) + " is not a whole number " + RangeText(kAny32Bits)
                                      : Quoted(key) + " is neither a token number nor a registered named variable";
        return std::nullopt;
    }
    constexpr std::string_view kBcd = "bcd:";
    if (value.starts_with(kBcd)) {
        if (setting.named != nullptr) {
            error = Quoted(key) + " is a named variable, which holds a number, not a bcd figure";
            return std::nullopt;
        }
        // For "bcd:0x1130" the prefix is cut off and "0x1130" is read, giving the figure 0x1130.
        const auto figure = ReadFigure(value.substr(kBcd.size()));
        if (!figure) {
            error = Quoted(value) + " is not bcd:FIGURE with a figure " + RangeText(kAny32Bits);
            return std::nullopt;
        }
        setting.raw = true;
        setting.figure = *figure;
    } else if (const auto number = ReadValue(value)) {
        setting.value = *number;
    } else {
        error = Quoted(value) + " " + WhyNotAValue(value);
        return std::nullopt;
    }
    return setting;
}

void ApplyVariableSetting(VariableStore& variables, const VariableSetting& setting) {
    // The name is tested first because token stays 0 for a named variable: the other branches
    // would write to token 0.
    if (setting.named != nullptr) *setting.named = setting.value;
    else if (setting.raw) variables.SetRaw32(setting.token, setting.figure);
    else variables.SetFloat(setting.token, setting.value);
}

}  // namespace host
