// How a module built for this host carries its resources: one blob in an ELF
// note (owner "GAUGE", type 1), laid out as below. All numbers little-endian.
//
//   BlobHeader, then `count` BlobEntry records, then names and data.
//
// A name or type is numeric when its text offset is 0, else the offset (from
// the blob's start) of an upper-case, NUL-terminated text. A data offset
// counts from the start of its own entry, so an entry alone finds its data.
#pragma once

#include <cstdint>

namespace winapi::blob {

inline constexpr char kNoteOwner[] = "GAUGE";
inline constexpr std::uint32_t kNoteType = 1;
inline constexpr std::uint32_t kMagic = 0x53455247;  // "GRES"
inline constexpr std::uint32_t kVersion = 1;

struct BlobHeader {
    std::uint32_t magic;
    std::uint32_t version;
    std::uint32_t count;
};

struct BlobEntry {
    std::uint32_t type_id;
    std::uint32_t type_text;
    std::uint32_t name_id;
    std::uint32_t name_text;
    std::uint32_t language;
    std::uint32_t data_offset;
    std::uint32_t data_size;
};

static_assert(sizeof(BlobHeader) == 12 && sizeof(BlobEntry) == 28);

}  // namespace winapi::blob
