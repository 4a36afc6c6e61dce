/*
 * Copies bytes and texts out of a record source and refuses a range the source does not hold: Text
 * goes byte by byte through Read, while SegmentSource wants the whole range inside one segment.
 */
#include "record_source.h"

#include <cstdio>

namespace host {

std::optional<std::string> RecordSource::Text(RecordAddress at, std::size_t longest) const {
    std::string text;
    // One pass more than `longest` leaves room for the NUL: with 3, "abc" is accepted and "abcd"
    // refused.
    for (std::size_t i = 0; i <= longest; ++i) {
        const auto c = Copy<char>(at + i);
        if (!c || at + i < at) return std::nullopt;
        if (*c == '\0') return text;
        text.push_back(*c);
    }
    return std::nullopt;
}

const SegmentSource::Segment* SegmentSource::Find(RecordAddress at, std::size_t size) const {
    // Subtracting, rather than adding `at + size`, keeps a huge size from wrapping: in 16 bytes at
    // 0x1000, 4 bytes at 0x100c fit and 5 do not.
    for (const Segment& segment : segments_)
        if (at >= segment.begin && at - segment.begin < segment.bytes.size() && size <= segment.bytes.size() - (at - segment.begin)) return &segment;
    return nullptr;
}

bool SegmentSource::InCode(RecordAddress at) const {
    const Segment* segment = Find(at, 1);
    return segment != nullptr && segment->code;
}

bool SegmentSource::Read(RecordAddress at, void* into, std::size_t size) const {
    const Segment* segment = Find(at, size);
    if (segment == nullptr) return false;
    if (size > 0) std::memcpy(into, segment->bytes.data() + (at - segment->begin), size);
    return true;
}

bool OwnRecords::Read(RecordAddress at, void* into, std::size_t size) const {
    if (!Holds(at, size)) return false;
    if (size > 0) std::memcpy(into, reinterpret_cast<const void*>(static_cast<std::uintptr_t>(at)), size);
    return true;
}

std::string AddressText(RecordAddress address) {
    char text[32];
    std::snprintf(text, sizeof text, "%#llx", static_cast<unsigned long long>(address));
    return address == 0 ? "NULL" : text;
}

}  // namespace host
