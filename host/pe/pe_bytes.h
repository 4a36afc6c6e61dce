// Little-endian reads from one span of bytes, each checked against its end:
// a read past it throws PeError naming what was being read.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "hex.h"
#include "pe_file.h"

namespace host::pe {

class Bytes {
public:
    Bytes(std::span<const unsigned char> bytes, std::string what) : bytes_(bytes), what_(std::move(what)) {}

    void Need(std::uint64_t at, std::uint64_t size) const {
        if (at > bytes_.size() || size > bytes_.size() - at)
            throw PeError(what_ + ": " + std::to_string(size) + " bytes at offset " + Hex(at) + " lie past its end (" + std::to_string(bytes_.size()) +
                          " bytes)");
    }
    std::uint16_t U16(std::uint64_t offset) const {
        Need(offset, 2);
        const unsigned char* at = bytes_.data() + static_cast<std::size_t>(offset);
        return static_cast<std::uint16_t>(at[0] | at[1] << 8);
    }
    std::uint32_t U32(std::uint64_t offset) const {
        Need(offset, 4);
        const unsigned char* at = bytes_.data() + static_cast<std::size_t>(offset);
        return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 | static_cast<std::uint32_t>(at[2]) << 16 |
               static_cast<std::uint32_t>(at[3]) << 24;
    }
    // UTF-16 text of `units` code units, or up to a NUL among them; what is
    // not printable ASCII shows as '?'.
    std::string Utf16(std::uint64_t at, std::uint64_t units) const {
        Need(at, units * 2);
        std::string text;
        for (std::uint64_t i = 0; i < units; ++i) {
            const std::uint16_t unit = U16(at + 2 * i);
            if (unit == 0) break;
            text.push_back(unit >= 0x20 && unit < 0x7F ? static_cast<char>(unit) : '?');
        }
        return text;
    }
    std::size_t Size() const { return bytes_.size(); }
    const std::string& What() const { return what_; }

private:
    std::span<const unsigned char> bytes_;
    std::string what_;
};

}  // namespace host::pe
