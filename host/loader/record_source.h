// A module's memory as the record reader sees it: addresses that may be
// anything, and reads that succeed only inside the module's own segments.
// The loaded image of a module on this host is one source (module_memory.h);
// bytes held by the reader itself, such as a fuzz input, another.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace host {

// An address in the source's own terms: where the module would have its
// records, 64 bits wide whatever the width of the module's pointers.
using RecordAddress = std::uint64_t;

class RecordSource {
public:
    virtual ~RecordSource() = default;

    // True when [at, at + size) lies inside one readable segment.
    virtual bool Holds(RecordAddress at, std::size_t size) const = 0;
    // True when `at` lies inside an executable segment.
    virtual bool InCode(RecordAddress at) const = 0;
    // Copies `size` bytes from `at`; false, copying nothing, unless Holds(at, size).
    virtual bool Read(RecordAddress at, void* into, std::size_t size) const = 0;

    template <class T>
    std::optional<T> Copy(RecordAddress at) const {
        T value;
        if (!Read(at, &value, sizeof value)) return std::nullopt;
        return value;
    }

    // A NUL-terminated text of at most `longest` characters, all inside the source.
    std::optional<std::string> Text(RecordAddress at, std::size_t longest) const;
};

// Segments of bytes the source holds itself, each at an address of its own.
class SegmentSource final : public RecordSource {
public:
    struct Segment {
        RecordAddress begin = 0;
        std::vector<unsigned char> bytes;
        bool code = false;
    };
    void Add(Segment segment) { segments_.push_back(std::move(segment)); }

    bool Holds(RecordAddress at, std::size_t size) const override { return Find(at, size) != nullptr; }
    bool InCode(RecordAddress at) const override;
    bool Read(RecordAddress at, void* into, std::size_t size) const override;

private:
    const Segment* Find(RecordAddress at, std::size_t size) const;
    std::vector<Segment> segments_;
};

// Records a program has built in its own memory, such as a test's trees:
// read where they lie, every address but NULL taken as readable and every
// routine as code. Never for a module's records.
class OwnRecords final : public RecordSource {
public:
    bool Holds(RecordAddress at, std::size_t size) const override { return at != 0 && size <= UINT64_MAX - at; }
    bool InCode(RecordAddress at) const override { return at != 0; }
    bool Read(RecordAddress at, void* into, std::size_t size) const override;
};

inline RecordAddress AddressOf(const void* pointer) { return reinterpret_cast<std::uintptr_t>(pointer); }

// "0x7f12a4c0" for messages, "NULL" for 0.
std::string AddressText(RecordAddress address);

}  // namespace host
