/*
 * Builds the segment list from the section headers of the image that holds an address. The headers
 * themselves get no segment, so Holds refuses addresses in them.
 */
#include "module_memory.h"
#include "winapi/platform.h"

namespace host {

// The sections of the mapped image, from its own headers: the loader has
// checked them, and they lie in the image's first page.
std::optional<ModuleMemory> ModuleMemory::Of(const void* inside) {
    // The refcount flag means no reference is taken: nothing needs freeing, and the result does
    // not keep the module loaded.
    HMODULE module = nullptr;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCSTR>(inside), &module) || module == nullptr)
        return std::nullopt;
    const auto base = reinterpret_cast<std::uintptr_t>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
    ModuleMemory memory;
    for (unsigned i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
        if ((section->Characteristics & IMAGE_SCN_MEM_READ) == 0) continue;
        // Section addresses are relative to the base: base 0x10000000 and VirtualAddress 0x1000
        // begin at 0x10001000.
        const std::uintptr_t begin = base + section->VirtualAddress;
        memory.segments_.push_back({begin, begin + section->Misc.VirtualSize, (section->Characteristics & IMAGE_SCN_MEM_EXECUTE) != 0});
    }
    memory.bias_ = base;
    char name[MAX_PATH];
    const DWORD length = GetModuleFileNameA(module, name, MAX_PATH);
    // A failed call gives length 0 and so an empty name.
    memory.file_name_ = std::string(name, length);
    return memory;
}

}  // namespace host
