/*
 * Finds the loaded image that holds an address and records its readable segments, load bias and
 * name. dladdr1 identifies the image, then dl_iterate_phdr walks the loaded images until one
 * matches and its program headers can be read.
 */
#include <dlfcn.h>
#include <link.h>

#include "module_memory.h"

namespace host {

std::optional<ModuleMemory> ModuleMemory::Of(const void* inside) {
    Dl_info info;
    link_map* map = nullptr;
    if (dladdr1(inside, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0 || map == nullptr) return std::nullopt;
    struct Search {
        const link_map* map;
        ModuleMemory memory;
        bool found = false;
    } search{map, {}};
    dl_iterate_phdr(
        [](dl_phdr_info* image, std::size_t, void* context) -> int {
            auto& s = *static_cast<Search*>(context);
            // Base and name must both match; returning 0 moves on to the next image.
            if (image->dlpi_addr != s.map->l_addr || image->dlpi_name == nullptr || std::strcmp(image->dlpi_name, s.map->l_name) != 0)
                return 0;
            for (int i = 0; i < image->dlpi_phnum; ++i) {
                const auto& segment = image->dlpi_phdr[i];
                if (segment.p_type != PT_LOAD || (segment.p_flags & PF_R) == 0) continue;
                const std::uintptr_t begin = image->dlpi_addr + segment.p_vaddr;
                // p_memsz, not the file size, so zero-filled data past the file's bytes counts as
                // held.
                s.memory.segments_.push_back({begin, begin + segment.p_memsz, (segment.p_flags & PF_X) != 0});
            }
            s.memory.bias_ = image->dlpi_addr;
            s.memory.file_name_ = image->dlpi_name;
            s.found = true;
            // A nonzero result ends the walk.
            return 1;
        },
        &search);
    if (!search.found) return std::nullopt;
    return std::move(search.memory);
}

}  // namespace host
