// The memory of one loaded module, for reading its records without trusting
// them: every read is checked against the module's own loaded segments, and
// records are copied out, so a wild or misaligned pointer is a fault, not a crash.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "record_source.h"

namespace host {

class ModuleMemory final : public RecordSource {
public:
    // The segments of the loaded image that holds `inside`; nothing when no image holds it.
    static std::optional<ModuleMemory> Of(const void* inside);

    bool Holds(RecordAddress at, std::size_t size) const override;
    bool InCode(RecordAddress at) const override;
    bool Read(RecordAddress at, void* into, std::size_t size) const override;

    // What the image's addresses are offset by from the file's (the load bias).
    std::uintptr_t Bias() const { return bias_; }
    const std::string& FileName() const { return file_name_; }

    struct Segment {
        std::uintptr_t begin = 0, end = 0;
        bool code = false;
    };
    const std::vector<Segment>& Segments() const { return segments_; }

private:
    const Segment* SegmentOf(RecordAddress at) const;

    std::vector<Segment> segments_;
    std::uintptr_t bias_ = 0;
    std::string file_name_;
};

}  // namespace host
