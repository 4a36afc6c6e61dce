// The live feed's lines on any datagram: a line is taken whole, or refused
// with a reason and nothing changed (no variable, named or by token, and no
// variable made); the reason and the complaint are printable and short, and
// the feed never makes more variables than it may.
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "live_feed.h"
#include "shown_text.h"

namespace {

// Everything a line may change, bit for bit (a NaN is the NaN it was).
std::vector<std::pair<std::string, std::uint64_t>> Held(const host::VariableStore& variables) {
    std::vector<std::pair<std::string, std::uint64_t>> held;
    for (const std::uint32_t token : variables.Tokens()) {
        std::uint64_t bits;
        const host::RawValue raw = variables.Raw(token);
        std::memcpy(&bits, raw.data(), sizeof bits);
        held.emplace_back(std::to_string(token), bits);
    }
    for (const std::string& name : variables.NamedVariables()) {
        std::uint64_t bits;
        std::memcpy(&bits, variables.Named(name), sizeof bits);
        held.emplace_back(name, bits);
    }
    return held;
}

bool Printable(const std::string& text) {
    for (const char c : text)
        if (c < 0x20 || c >= 0x7F) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    host::VariableStore variables;
    variables.Register("VOR1_FREQ", 111.3);
    variables.Register("ADF1_FREQ", 344.5);
    variables.SetFloat(73, 1200.0);
    variables.SetRaw32(24, 0x1130);
    host::FeedLines lines(4);  // few, so that inputs reach the limit
    const std::string_view datagram(reinterpret_cast<const char*>(data), size);
    host::ForEachFeedLine(datagram, [&](std::string_view line) {
        if (line.find('\n') != std::string_view::npos) __builtin_trap();
        const auto before = Held(variables);
        const std::size_t made = lines.Made();
        const std::optional<std::string> error = lines.Apply(variables, line);
        if (error) {
            if (Held(variables) != before || lines.Made() != made) __builtin_trap();
            if (error->empty() || error->size() > 300 || !Printable(*error)) __builtin_trap();
        } else if (line.find('\0') != std::string_view::npos) {
            __builtin_trap();
        }
        if (lines.Made() > lines.MostMade() || lines.Made() < made) __builtin_trap();
        const std::string shown = host::ShownText(line, host::kShownLine);
        if (!Printable(shown) || shown.size() > 4 * host::kShownLine + 32) __builtin_trap();
    });
    return 0;
}
