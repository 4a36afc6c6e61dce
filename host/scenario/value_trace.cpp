#include "value_trace.h"

#include <bit>
#include <charconv>
#include <cstring>

#include "hex.h"
#include "host_error.h"
#include "panel_host.h"

namespace host {
namespace {

std::string Exactly(std::uint64_t bits) {
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, std::bit_cast<double>(bits)).ptr;
    return std::string(text, end) + " [" + Hex(bits, 16) + "]";
}

std::string Exactly(double value) { return Exactly(std::bit_cast<std::uint64_t>(value)); }

}  // namespace

ValueTrace::ValueTrace(const std::filesystem::path& file) : file_(file), out_(file, std::ios::binary) {
    if (!out_) throw HostError(file.string() + ": cannot be written");
}

void ValueTrace::Frame(PanelHost& host, std::uint64_t frame) {
    out_ << "frame " << frame << "\n";
    // The inputs as the host holds them, so that a difference is seen where it starts.
    for (const std::uint32_t token : host.Variables().Tokens()) {
        const RawValue raw = host.Variables().Raw(token);
        std::uint64_t bits = 0;
        std::memcpy(&bits, raw.data(), sizeof bits);
        out_ << "var " << token << " = " << Exactly(bits) << "\n";
    }
    for (const auto& placement : host.Placements())
        for (std::size_t i = 0; i < placement->elements.size(); ++i)
            if (placement->elements[i].has_value) out_ << placement->name << " #" << i << " = " << Exactly(placement->elements[i].value) << "\n";
    for (const std::string& name : host.Variables().NamedVariables())
        out_ << name << " = " << Exactly(*host.Variables().Named(name)) << "\n";
    if (!out_) throw HostError(file_.string() + ": writing failed");
}

}  // namespace host
