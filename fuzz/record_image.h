// A module's memory written as one file, for the record reader's fuzz target
// and its seeds: where its records begin, then its segments.
//
//   u64 Linkage, u64 ImportTable, u64 a mouse list (0: none), u32 segment count,
//   then per segment u64 address, u32 size, u32 flags (1: code), then the
//   bytes of every segment that is not code, in order. Little-endian.
//
// Code is never read, only pointed at, so its bytes are not kept.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

#include "record_source.h"

namespace record_image {

inline constexpr std::uint32_t kMostSegments = 8;
inline constexpr std::uint32_t kLargestSegment = 1u << 20;

struct Image {
    host::RecordAddress linkage = 0, imports = 0, mouse_list = 0;
    host::SegmentSource source;
};

// Nothing when the bytes are not such a file; a short segment is cut where the bytes end.
inline std::optional<Image> Read(std::span<const std::uint8_t> bytes) {
    std::size_t at = 0;
    const auto take = [&](auto& value) {
        if (bytes.size() - at < sizeof value) return false;
        std::memcpy(&value, bytes.data() + at, sizeof value);
        at += sizeof value;
        return true;
    };
    Image image;
    std::uint32_t count = 0;
    if (!take(image.linkage) || !take(image.imports) || !take(image.mouse_list) || !take(count) || count > kMostSegments) return std::nullopt;
    struct Head {
        std::uint64_t address;
        std::uint32_t size, flags;
    };
    std::vector<Head> heads(count);
    for (Head& head : heads)
        if (!take(head.address) || !take(head.size) || !take(head.flags) || head.size > kLargestSegment) return std::nullopt;
    for (const Head& head : heads) {
        host::SegmentSource::Segment segment{.begin = head.address, .code = (head.flags & 1) != 0};
        if (segment.code) {
            segment.bytes.assign(head.size, 0);
        } else {
            const std::size_t size = std::min<std::size_t>(head.size, bytes.size() - at);
            segment.bytes.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
            at += size;
        }
        image.source.Add(std::move(segment));
    }
    return image;
}

}  // namespace record_image
