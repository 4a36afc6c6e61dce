// The scenario parser on any text: it parses or throws a HostError naming the line.
#include <cstdint>
#include <string>

#include "host_error.h"
#include "scenario.h"

// Feeds arbitrary bytes to the scenario parser and traps when the result breaks a rule: line
// numbers must rise strictly, a frame count must not be negative, and an error must open with the
// source name passed in.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const host::Scenario scenario = host::ParseScenario(text, "fuzz.txt", ".");
        int last = 0;
        for (const host::ScenarioLine& line : scenario.lines) {
            if (line.number <= last) __builtin_trap();
            last = line.number;
            if (const auto* frames = std::get_if<host::scenario::RunFrames>(&line.command); frames && frames->count < 0) __builtin_trap();
        }
    } catch (const host::HostError& error) {
        if (std::string(error.what()).rfind("fuzz.txt:", 0) != 0) __builtin_trap();
    }
    return 0;
}
