/*
 * Answers whether an address and size lie within one loaded module, and reads texts from it on
 * that basis. ModuleMemory::Of comes first: it finds the image that holds an address and records
 * its readable segments, load bias and file name. Holds, InCode and Text then work from those
 * segments, which are not refreshed, so the module must stay loaded while the object is in use.
 */
#include "module_memory.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdio>

namespace host::check {

std::optional<ModuleMemory> ModuleMemory::Of(const void* inside) {
    Dl_info info;
    link_map* map = nullptr;
    if (dladdr1(inside, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0 || map == nullptr) return std::nullopt;
    // dl_iterate_phdr passes its callback a single pointer, so what to look for and what was found
    // travel together.
    struct Search {
        const link_map* map;
        ModuleMemory memory;
        bool found = false;
    } search{map, {}};
    dl_iterate_phdr(
        [](dl_phdr_info* image, std::size_t, void* context) -> int {
            auto& s = *static_cast<Search*>(context);
            // Load address and name must both match the image that dladdr1 found; returning 0
            // moves on to the next image.
            if (image->dlpi_addr != s.map->l_addr || image->dlpi_name == nullptr || std::strcmp(image->dlpi_name, s.map->l_name) != 0)
                return 0;
            for (int i = 0; i < image->dlpi_phnum; ++i) {
                const auto& segment = image->dlpi_phdr[i];
                if (segment.p_type != PT_LOAD || (segment.p_flags & PF_R) == 0) continue;
                const std::uintptr_t begin = image->dlpi_addr + segment.p_vaddr;
                // Uses the size in memory, not in the file, so zero-filled data counts as part of
                // the module. With a bias of 0x10000, an address of 0x2000 and a size of 0x500,
                // the segment is 0x12000 up to but not including 0x12500.
                s.memory.segments_.push_back({begin, begin + segment.p_memsz, (segment.p_flags & PF_X) != 0});
            }
            s.memory.bias_ = image->dlpi_addr;
            s.memory.file_name_ = image->dlpi_name;
            s.found = true;
            return 1;
        },
        &search);
    if (!search.found) return std::nullopt;
    return std::move(search.memory);
}

const ModuleMemory::Segment* ModuleMemory::SegmentOf(const void* address) const {
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    for (const Segment& segment : segments_)
        if (at >= segment.begin && at < segment.end) return &segment;
    return nullptr;
}

// Compares the size with the room left instead of adding it to the address, which could overflow.
// In a segment ending at 0x2000, 8 bytes at 0x1ff8 fit and 9 don't.
bool ModuleMemory::Holds(const void* address, std::size_t size) const {
    const Segment* segment = SegmentOf(address);
    return segment != nullptr && size <= segment->end - reinterpret_cast<std::uintptr_t>(address);
}

bool ModuleMemory::InCode(const void* address) const {
    const Segment* segment = SegmentOf(address);
    return segment != nullptr && segment->code;
}

std::optional<std::string> ModuleMemory::Text(const void* address, std::size_t longest) const {
    std::string text;
    const auto* at = static_cast<const char*>(address);
    // Looks at up to `longest` + 1 bytes, leaving room for the NUL. With a limit of 3, "abc"
    // passes and "abcd" gives nothing. Each byte is checked before it is read, as the text may run
    // to the segment's end.
    for (std::size_t i = 0; i <= longest; ++i) {
        if (!Holds(at + i, 1)) return std::nullopt;
        if (at[i] == '\0') return text;
        text.push_back(at[i]);
    }
    return std::nullopt;
}

std::string AddressText(const void* address) {
    char text[32];
    std::snprintf(text, sizeof text, "%#lx", static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(address)));
    return address == nullptr ? "NULL" : text;
}

}  // namespace host::check
