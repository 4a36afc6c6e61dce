// libFuzzer target for the walk from a module's note segment to its
// resources: any bytes as the segment, looked up by the ids and names the
// modules use, must find nothing or an entry whose data lies inside them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "resource_walk.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    // Exactly `size` bytes of their own, 4-aligned as a loaded note segment is.
    std::vector<std::uint32_t> words((size + 3) / 4);
    if (size > 0) __builtin_memcpy(words.data(), bytes, size);
    const auto* begin = reinterpret_cast<const unsigned char*>(words.data());
    const winapi::blob::Bytes blob = winapi::blob::FindBlobInNotes({begin, size});
    if (blob.bytes == nullptr) return 0;
    if (blob.bytes < begin || blob.size > size || blob.bytes - begin > static_cast<std::ptrdiff_t>(size - blob.size)) __builtin_trap();
    static const char* const kTypes[] = {RT_BITMAP, "WAV", "wav", "#2"};
    static const char* const kNames[] = {MAKEINTRESOURCEA(0x1000), MAKEINTRESOURCEA(0x2003), "STOP", "#4096", "stop"};
    for (const char* type : kTypes) {
        for (const char* name : kNames) {
            const unsigned char* entry = winapi::blob::FindEntry(blob, name, type);
            if (entry == nullptr) continue;
            const winapi::blob::Bytes data = winapi::blob::EntryData(entry);
            if (data.bytes < blob.bytes || data.size > blob.size || data.bytes - blob.bytes > static_cast<std::ptrdiff_t>(blob.size - data.size))
                __builtin_trap();
        }
    }
    return 0;
}
