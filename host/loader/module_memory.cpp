/*
 * Checks addresses against the module's recorded segments and copies bytes out only when the whole
 * range passes. A range must fit in the one segment that holds its start, even if the next segment
 * adjoins it.
 */
#include "module_memory.h"

namespace host {

const ModuleMemory::Segment* ModuleMemory::SegmentOf(RecordAddress at) const {
    for (const Segment& segment : segments_)
        if (at >= segment.begin && at < segment.end) return &segment;
    return nullptr;
}

bool ModuleMemory::Holds(RecordAddress at, std::size_t size) const {
    const Segment* segment = SegmentOf(at);
    // Subtracting from the end avoids an overflow that at + size could have.
    return segment != nullptr && size <= segment->end - at;
}

bool ModuleMemory::InCode(RecordAddress at) const {
    const Segment* segment = SegmentOf(at);
    return segment != nullptr && segment->code;
}

bool ModuleMemory::Read(RecordAddress at, void* into, std::size_t size) const {
    if (!Holds(at, size)) return false;
    if (size > 0) std::memcpy(into, reinterpret_cast<const void*>(static_cast<std::uintptr_t>(at)), size);
    return true;
}

}  // namespace host
