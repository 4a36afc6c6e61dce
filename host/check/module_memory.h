// The memory of one loaded module, for reading its records without trusting
// them: every read is checked against the module's own loaded segments, and
// records are copied out, so a wild or misaligned pointer is a finding, not a crash.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace host::check {

class ModuleMemory {
public:
    // The segments of the loaded image that holds `inside`; nothing when no image holds it.
    static std::optional<ModuleMemory> Of(const void* inside);

    // True when [address, address + size) lies inside one readable segment.
    bool Holds(const void* address, std::size_t size) const;
    bool InCode(const void* address) const;  // inside an executable segment

    template <class T>
    std::optional<T> Copy(const void* address) const {
        if (!Holds(address, sizeof(T))) return std::nullopt;
        T value;
        std::memcpy(&value, address, sizeof(T));
        return value;
    }

    // A NUL-terminated text of at most `longest` characters, all inside the module.
    std::optional<std::string> Text(const void* address, std::size_t longest) const;

    // What the image's addresses are offset by from the file's (the load bias).
    std::uintptr_t Bias() const { return bias_; }
    const std::string& FileName() const { return file_name_; }

private:
    struct Segment {
        std::uintptr_t begin = 0, end = 0;
        bool code = false;
    };
    const Segment* SegmentOf(const void* address) const;

    std::vector<Segment> segments_;
    std::uintptr_t bias_ = 0;
    std::string file_name_;
};

// "0x7f12a4c0" for messages.
std::string AddressText(const void* address);

}  // namespace host::check
