// The walk from a module's note segment to one of its resources: the notes,
// the blob in the host's own note, its entries and their data. Every offset
// is checked against the bytes it points into; a damaged note or blob finds
// nothing rather than reading past its end.
#pragma once

#include <cstddef>

#include "platform.h"

namespace winapi::blob {

struct Bytes {
    const unsigned char* bytes = nullptr;
    std::size_t size = 0;
};

// The blob in the notes of one PT_NOTE segment, or nothing.
Bytes FindBlobInNotes(Bytes notes);

// The entry of the resource `name` of `type` (numbers or texts, as
// FindResourceA takes them) whose data lies whole inside the blob; NULL when none.
const unsigned char* FindEntry(Bytes blob, LPCSTR name, LPCSTR type);

// The data of an entry that FindEntry gave.
Bytes EntryData(const unsigned char* entry);

}  // namespace winapi::blob
