// Numbers as the host's messages write them: 0x and upper-case hex digits.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace host {

// At least `digits` digits, zero-filled: Hex(0x2003) is "0x2003", Hex(0x41, 4) "0x0041".
inline std::string Hex(std::uint64_t value, int digits = 1) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%0*llX", digits, static_cast<unsigned long long>(value));
    return text;
}

}  // namespace host
