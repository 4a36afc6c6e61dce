/*
 * Looks up a bitmap by number through the find, size, load and lock calls of the Windows resource
 * API, giving nothing if the module is null or a lookup fails.
 */
#include "module_resources.h"

#include "winapi/platform.h"

namespace host {

std::optional<std::span<const unsigned char>> FindBitmapResource(gauge::ResourceHandle module, std::uint32_t id) {
    if (module == nullptr) return std::nullopt;
    const auto handle = static_cast<HMODULE>(module);
    HRSRC found = FindResourceA(handle, MAKEINTRESOURCEA(id), RT_BITMAP);
    if (found == nullptr) return std::nullopt;
    const DWORD size = SizeofResource(handle, found);
    HGLOBAL loaded = LoadResource(handle, found);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (bytes == nullptr) return std::nullopt;
    // A view, not a copy: use it only while the module stays loaded.
    return std::span<const unsigned char>(static_cast<const unsigned char*>(bytes), size);
}

}  // namespace host
