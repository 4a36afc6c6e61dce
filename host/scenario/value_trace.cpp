/*
 * Writes one block of text per frame for comparing runs. Frame reads the token variables, then the
 * element values, then the named variables from the host, formats each through Exactly, and hands
 * the block to the writer in one piece. Finish has to come after the last Frame, since it commits
 * the file.
 */
#include "value_trace.h"

#include <bit>
#include <charconv>
#include <cstring>
#include <sstream>

#include "hex.h"
#include "panel_host.h"

namespace host {
namespace {

// Without a precision, to_chars gives the shortest digits that read back as the same double, so
// 0.1 stays "0.1". The bits beside it tell apart what the decimal may not, such as two NaNs.
std::string Exactly(std::uint64_t bits) {
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, std::bit_cast<double>(bits)).ptr;
    return std::string(text, end) + " [" + Hex(bits, 16) + "]";
}

std::string Exactly(double value) { return Exactly(std::bit_cast<std::uint64_t>(value)); }

}  // namespace

ValueTrace::ValueTrace(const std::filesystem::path& file) : out_(file, "value trace") {}

void ValueTrace::Frame(const PanelHost& host, std::uint64_t frame) {
    std::ostringstream text;
    text << "frame " << frame << "\n";
    // The inputs as the host holds them, so that a difference is seen where it starts.
    for (const std::uint32_t token : host.Variables().Tokens()) {
        const RawValue raw = host.Variables().Raw(token);
        std::uint64_t bits = 0;
        std::memcpy(&bits, raw.data(), sizeof bits);
        text << "var " << token << " = " << Exactly(bits) << "\n";
    }
    for (const auto& placement : host.Placements())
        for (std::size_t i = 0; i < placement->elements.size(); ++i)
            if (placement->elements[i].has_value) text << placement->name << " #" << i << " = " << Exactly(placement->elements[i].value) << "\n";
    for (const std::string& name : host.Variables().NamedVariables())
        text << name << " = " << Exactly(*host.Variables().Named(name)) << "\n";
    out_.Write(text.str());
}

void ValueTrace::Finish() { out_.Commit(); }

}  // namespace host
