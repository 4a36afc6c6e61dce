/*
 * Finds a module's resource blob among its ELF notes and looks up entries in it, reading straight
 * from mapped memory. FindBlobInNotes yields the blob, FindEntry checks its header and the bounds
 * of each entry it considers, and EntryData turns an accepted entry into its data. Results point
 * into the memory passed in, so nothing is owned here.
 */
#include "resource_walk.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "resource_blob.h"

namespace winapi::blob {
namespace {

// Rounds up to a multiple of 4, as note fields are padded: 6 becomes 8, and 8 stays 8.
std::size_t Align4(std::size_t n) { return (n + 3) & ~std::size_t{3}; }

const char* TextAt(Bytes blob, std::uint32_t offset) {
    // The text must both start and end inside the blob; otherwise the later comparison would read
    // past it.
    if (offset >= blob.size) return nullptr;
    const void* end = std::memchr(blob.bytes + offset, 0, blob.size - offset);
    return end ? reinterpret_cast<const char*>(blob.bytes + offset) : nullptr;
}

// A type or name as the caller gives it: a number below 0x10000, else a text
// compared without regard to case. "#123" names the number 123.
bool KeyMatches(Bytes blob, LPCSTR wanted, std::uint32_t id, std::uint32_t text_offset) {
    if (IS_INTRESOURCE(wanted)) return text_offset == 0 && id == reinterpret_cast<std::uintptr_t>(wanted);
    if (wanted[0] == '#') {
        char* end = nullptr;
        const unsigned long number = std::strtoul(wanted + 1, &end, 10);
        // Anything left after the digits makes the key match nothing: "#12a" is not tried as a
        // text.
        return *end == '\0' && text_offset == 0 && number == id;
    }
    if (text_offset == 0) return false;
    const char* text = TextAt(blob, text_offset);
    return text && strcasecmp(text, wanted) == 0;
}

}  // namespace

Bytes FindBlobInNotes(Bytes notes) {
    const unsigned char* cursor = notes.bytes;
    std::size_t left = notes.size;
    while (left >= 12) {
        std::uint32_t name_size, desc_size, type;
        std::memcpy(&name_size, cursor, 4);
        std::memcpy(&desc_size, cursor + 4, 4);
        std::memcpy(&type, cursor + 8, 4);
        const std::size_t name_span = Align4(name_size), desc_span = Align4(desc_size);
        // Compares with what is left, not with a sum that could overflow. With 40 bytes left, a
        // 6-byte name padded to 8 and 20 bytes of data fit exactly: 12 + 8 + 20.
        if (name_span > left - 12 || desc_span > left - 12 - name_span) break;
        const char* name = reinterpret_cast<const char*>(cursor + 12);
        // The name size counts the closing NUL, so "GAUGE" has 6.
        if (type == kNoteType && name_size == sizeof kNoteOwner && std::memcmp(name, kNoteOwner, name_size) == 0)
            return {cursor + 12 + name_span, desc_size};
        cursor += 12 + name_span + desc_span;
        left -= 12 + name_span + desc_span;
    }
    return {};
}

const unsigned char* FindEntry(Bytes blob, LPCSTR name, LPCSTR type) {
    if (blob.bytes == nullptr || blob.size < sizeof(BlobHeader) || name == nullptr || type == nullptr) return nullptr;
    BlobHeader header;
    std::memcpy(&header, blob.bytes, sizeof header);
    if (header.magic != kMagic || header.version != kVersion) return nullptr;
    // Dividing avoids an overflowing product: a 100-byte blob has room for (100 - 12) / 28 = 3
    // entries.
    if (header.count > (blob.size - sizeof header) / sizeof(BlobEntry)) return nullptr;
    for (std::uint32_t i = 0; i < header.count; ++i) {
        const unsigned char* at = blob.bytes + sizeof header + i * sizeof(BlobEntry);
        BlobEntry entry;
        std::memcpy(&entry, at, sizeof entry);
        const std::size_t entry_at = static_cast<std::size_t>(at - blob.bytes);
        // The offset counts from the entry. In a 100-byte blob the second entry sits at 40, so
        // offset plus size may reach 60. An entry that does not fit is skipped, and the search
        // goes on.
        if (entry.data_offset > blob.size - entry_at || entry.data_size > blob.size - entry_at - entry.data_offset) continue;
        if (KeyMatches(blob, type, entry.type_id, entry.type_text) && KeyMatches(blob, name, entry.name_id, entry.name_text)) return at;
    }
    return nullptr;
}

// Data offsets count from the entry itself, so the entry alone finds its data.
Bytes EntryData(const unsigned char* entry) {
    // Checks nothing, so `entry` must be one that FindEntry returned. The fields are copied out
    // because the entry may not be aligned.
    BlobEntry fields;
    std::memcpy(&fields, entry, sizeof fields);
    return {entry + fields.data_offset, fields.data_size};
}

}  // namespace winapi::blob
