/*
 * Lists the variables a user can view and change, and formats, steps and sets them by kind.
 * CatalogueFor builds the entries from a fixed table and the store; the other functions take an
 * entry and go to the store by its token, or by its name for a named variable. Values are shown
 * and typed in readable units but stored in the form the kind asks for: plain numbers, metres
 * times 256, or decimal digits packed four bits each.
 */
#include "variable_catalogue.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "hex.h"
#include "numbers.h"
#include "sim_model.h"

namespace host {
namespace {

// The last figure is the step, in the unit StepEntry works in: metres for the ground, kHz for the
// ADF, and hundredths of a MHz for the VORs, so 5 there is 0.05 MHz.
std::vector<CatalogueEntry> KnownEntries() {
    return {
        {sim::kAltitude, "", "altitude", VariableKind::kNumber, 10.0},
        {sim::kGroundElevation, "", "ground", VariableKind::kGround, 10.0},
        {sim::kUnits, "", "units", VariableKind::kUnits, 1.0},
        {sim::kGearPosition, "", "gear", VariableKind::kSwitch, 1.0},
        {sim::kLight1, "", "light 1", VariableKind::kSwitch, 1.0},
        {sim::kLight2, "", "light 2", VariableKind::kSwitch, 1.0},
        {sim::kLight3, "", "light 3", VariableKind::kSwitch, 1.0},
        {sim::kLight4, "", "light 4", VariableKind::kSwitch, 1.0},
        {sim::kAdfMain, "", "adf", VariableKind::kAdfMain, 1.0},
        {sim::kAdfExtension, "", "adf ext", VariableKind::kAdfExtension, 1.0},
        {sim::kVor1, "", "vor1", VariableKind::kVor, 5.0},
        {sim::kVor2, "", "vor2", VariableKind::kVor, 5.0},
    };
}

std::string Printf(const char* format, double value) {
    // `format` must take exactly one double; a longer result is cut at 63 characters.
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Infinities and NaN are refused along with text that does not read, and `value` is then left as
// it was.
bool ReadNumber(const std::string& text, double& value) {
    const auto read = ReadValue(text);
    if (!read || !std::isfinite(*read)) return false;
    value = *read;
    return true;
}

}  // namespace

std::uint32_t ToBcd(std::uint32_t number) {
    std::uint32_t figure = 0;
    // 1130 becomes 0x1130. Eight digits fit; higher ones are dropped.
    for (int shift = 0; shift < 32 && number > 0; shift += 4, number /= 10) figure |= (number % 10) << shift;
    return figure;
}

std::uint32_t FromBcd(std::uint32_t figure) {
    std::uint32_t number = 0, scale = 1;
    // A digit above 9 counts as 9, so 0x1A30 reads as 1930.
    for (int shift = 0; shift < 32; shift += 4, scale *= 10) number += std::min<std::uint32_t>((figure >> shift) & 0xF, 9) * scale;
    return number;
}

std::vector<CatalogueEntry> CatalogueFor(const VariableStore& variables) {
    std::vector<CatalogueEntry> entries = KnownEntries();
    // Keeps a token of the fixed table from being listed a second time when the store holds it
    // too.
    std::set<std::uint32_t> known;
    for (const CatalogueEntry& entry : entries) known.insert(entry.token);
    for (std::uint32_t token : variables.Tokens())
        if (!known.contains(token)) entries.push_back({token, "", "var " + std::to_string(token), VariableKind::kNumber, 1.0});
    for (const std::string& name : variables.NamedVariables()) {
        const double step = name.rfind("VOR", 0) == 0 ? 0.05 : name.rfind("ADF", 0) == 0 ? 0.5 : 1.0;
        // Named variables carry token 0 and are looked up by name instead.
        entries.push_back({0, name, name, VariableKind::kNamed, step});
    }
    return entries;
}

std::string FormatEntry(const CatalogueEntry& entry, const VariableStore& variables) {
    const double value = variables.Float(entry.token);
    const std::uint32_t figure = variables.Raw32(entry.token);
    switch (entry.kind) {
        case VariableKind::kNumber: return Printf("%.1f", value);
        // Any value but 0 counts as on, and one other than 1 is shown, as in "on (2)".
        case VariableKind::kSwitch: return value != 0 ? (value == 1 ? "on (1)" : Printf("on (%g)", value)) : "off (0)";
        case VariableKind::kUnits: return value == sim::kUnitsMetres ? "metres (2)" : Printf("feet (%g)", value);
        case VariableKind::kGround: return Printf("%.1f m", value / 256.0);
        case VariableKind::kAdfMain: return Hex(figure, 4) + " = " + std::to_string(FromBcd(figure)) + " kHz";
        case VariableKind::kAdfExtension: return Hex(figure, 4);
        // The figure leaves out the leading 1 of the frequency: 0x1130 reads as 1130, and 11130 /
        // 100 gives 111.30 MHz.
        case VariableKind::kVor: return Hex(figure, 4) + Printf(" = %.2f MHz", (FromBcd(figure) + 10000) / 100.0);
        case VariableKind::kNamed: {
            const double* named = variables.Named(entry.name);
            return named ? Printf("%.2f", *named) : "(unregistered)";
        }
    }
    return {};
}

void StepEntry(const CatalogueEntry& entry, VariableStore& variables, int direction, int times) {
    const int sign = direction > 0 ? 1 : -1;
    // A direction of 0 counts as down, and `times` below 1 as one step.
    const double delta = sign * entry.step * std::max(times, 1);
    const std::uint32_t figure = variables.Raw32(entry.token);
    const auto step_bcd = [&](long low, long high) {
        // Steps the decimal number, not the packed figure, so that 0x1139 plus 1 gives 0x1140. The
        // clamp stops at the ends without wrapping and pulls a figure from outside into the range;
        // for a VOR, 800 to 1795 is 108.00 to 117.95 MHz.
        const long number = std::clamp(static_cast<long>(FromBcd(figure)) + static_cast<long>(delta), low, high);
        variables.SetRaw32(entry.token, ToBcd(static_cast<std::uint32_t>(number)));
    };
    switch (entry.kind) {
        case VariableKind::kNumber: variables.SetFloat(entry.token, variables.Float(entry.token) + delta); break;
        // Switches and units flip once, whatever the direction and the number of steps.
        case VariableKind::kSwitch: variables.SetFloat(entry.token, variables.Float(entry.token) != 0 ? 0.0 : 1.0); break;
        case VariableKind::kUnits:
            variables.SetFloat(entry.token, variables.Float(entry.token) == sim::kUnitsMetres ? sim::kUnitsFeet : sim::kUnitsMetres);
            break;
        case VariableKind::kGround: variables.SetFloat(entry.token, variables.Float(entry.token) + delta * 256.0); break;
        case VariableKind::kAdfMain: step_bcd(100, 1799); break;
        case VariableKind::kAdfExtension: step_bcd(0, 109); break;
        case VariableKind::kVor: step_bcd(800, 1795); break;
        case VariableKind::kNamed:
            if (double* named = variables.Named(entry.name)) *named += delta;
            break;
    }
}

// Reads `text` in the unit FormatEntry shows. When it returns false the store is unchanged.
bool SetEntry(const CatalogueEntry& entry, VariableStore& variables, const std::string& text) {
    double value = 0;
    if (!ReadNumber(text, value)) return false;
    switch (entry.kind) {
        case VariableKind::kNumber:
        case VariableKind::kSwitch:
        case VariableKind::kUnits: variables.SetFloat(entry.token, value); return true;
        case VariableKind::kGround: variables.SetFloat(entry.token, value * 256.0); return true;
        case VariableKind::kAdfMain:
        case VariableKind::kAdfExtension:
            // Checked before rounding, so that the number fits four digits and a negative one is
            // never cast to unsigned.
            if (value < 0 || value > 9999) return false;
            variables.SetRaw32(entry.token, ToBcd(static_cast<std::uint32_t>(std::lround(value))));
            return true;
        case VariableKind::kVor: {
            // Rounding matters because 111.3 has no exact binary form and a plain cast could lose
            // a hundredth. The range accepts 100.00 to 199.99 MHz, wider than what StepEntry keeps
            // to.
            const long number = std::lround(value * 100.0) - 10000;
            if (number < 0 || number > 9999) return false;
            variables.SetRaw32(entry.token, ToBcd(static_cast<std::uint32_t>(number)));
            return true;
        }
        case VariableKind::kNamed:
            if (double* named = variables.Named(entry.name)) {
                *named = value;
                return true;
            }
            return false;
    }
    return false;
}

}  // namespace host
