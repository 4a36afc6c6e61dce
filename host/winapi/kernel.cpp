/*
 * Serves the Win32 module and resource calls from ELF images already loaded in the process. A
 * module handle is an image's page-aligned load address, and FindBlob finds the image again by
 * comparing that number. FindResourceA locates the resource blob in the image's notes, checks its
 * header and returns a pointer straight to the matching entry; LoadResource and SizeofResource
 * then read that entry. Nothing is allocated or copied out, so handles and data last only while
 * the image stays mapped.
 */
#include "kernel.h"

#include <dlfcn.h>
#include <link.h>
#include <strings.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "resource_blob.h"

namespace {

using winapi::blob::BlobEntry;
using winapi::blob::BlobHeader;

// dlpi_addr is the load bias, not the start of the image, so the lowest PT_LOAD address is added.
// With bias 0, lowest segment 0x400123 and 4096-byte pages, the result is 0x400000.
std::uintptr_t ImageBase(const dl_phdr_info& info) {
    std::uintptr_t lowest = UINTPTR_MAX;
    for (int i = 0; i < info.dlpi_phnum; ++i)
        if (info.dlpi_phdr[i].p_type == PT_LOAD && info.dlpi_phdr[i].p_vaddr < lowest) lowest = info.dlpi_phdr[i].p_vaddr;
    if (lowest == UINTPTR_MAX) return 0;
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    return info.dlpi_addr + (lowest & ~(page - 1));
}

// Visits every loaded image until `visit` returns true; the first image is the program itself.
template <class Visit>
void ForEachImage(Visit visit) {
    // The walk is synchronous and stops at the first nonzero return, so passing the address of the
    // local `visit` is enough.
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* context) -> int {
            return (*static_cast<Visit*>(context))(*info) ? 1 : 0;
        },
        &visit);
}

struct Blob {
    const unsigned char* bytes = nullptr;
    std::size_t size = 0;
};

std::size_t Align4(std::size_t n) { return (n + 3) & ~std::size_t{3}; }

// Walks the note records of each PT_NOTE segment; an empty Blob means no record matched.
Blob FindBlobInImage(const dl_phdr_info& info) {
    for (int i = 0; i < info.dlpi_phnum; ++i) {
        const auto& segment = info.dlpi_phdr[i];
        if (segment.p_type != PT_NOTE) continue;
        const auto* cursor = reinterpret_cast<const unsigned char*>(info.dlpi_addr + segment.p_vaddr);
        std::size_t left = segment.p_memsz;
        // A note starts with three 32-bit words, 12 bytes in all: name size, descriptor size and
        // type.
        while (left >= 12) {
            std::uint32_t name_size, desc_size, type;
            std::memcpy(&name_size, cursor, 4);
            std::memcpy(&desc_size, cursor + 4, 4);
            std::memcpy(&type, cursor + 8, 4);
            const std::size_t name_span = Align4(name_size), desc_span = Align4(desc_size);
            // Subtracting from `left` instead of adding the spans keeps huge sizes from wrapping.
            // With 40 bytes left and a name span of 8, a descriptor span of up to 20 fits.
            if (name_span > left - 12 || desc_span > left - 12 - name_span) break;
            const char* name = reinterpret_cast<const char*>(cursor + 12);
            if (type == winapi::blob::kNoteType && name_size == sizeof winapi::blob::kNoteOwner &&
                std::memcmp(name, winapi::blob::kNoteOwner, name_size) == 0)
                return {cursor + 12 + name_span, desc_size};
            // Both spans are rounded up to 4, so the next header begins after the padding; the
            // size returned above excludes it.
            cursor += 12 + name_span + desc_span;
            left -= 12 + name_span + desc_span;
        }
    }
    return {};
}

Blob FindBlob(HMODULE module) {
    Blob found;
    bool first = true;
    ForEachImage([&](const dl_phdr_info& info) {
        // A null module selects the first image visited.
        const bool match = module == nullptr ? first : ImageBase(info) == reinterpret_cast<std::uintptr_t>(module);
        first = false;
        if (!match) return false;
        found = FindBlobInImage(info);
        // The search ends at the matching image even when it holds no blob; other images are not
        // tried.
        return true;
    });
    return found;
}

// Returns a string only if its terminating zero lies inside the blob, so strcasecmp cannot run
// past the end.
const char* TextAt(const Blob& blob, std::uint32_t offset) {
    if (offset >= blob.size) return nullptr;
    const void* end = std::memchr(blob.bytes + offset, 0, blob.size - offset);
    return end ? reinterpret_cast<const char*>(blob.bytes + offset) : nullptr;
}

// A type or name as the caller gives it: a number below 0x10000, else a text
// compared without regard to case. "#123" names the number 123.
bool KeyMatches(const Blob& blob, LPCSTR wanted, std::uint32_t id, std::uint32_t text_offset) {
    // A text offset of 0 marks an entry keyed by number, so numeric and text keys never match each
    // other.
    if (IS_INTRESOURCE(wanted)) return text_offset == 0 && id == reinterpret_cast<std::uintptr_t>(wanted);
    if (wanted[0] == '#') {
        char* end = nullptr;
        const unsigned long number = std::strtoul(wanted + 1, &end, 10);
        // The whole rest must be decimal: "#12a" stops at the "a" and matches nothing.
        return *end == '\0' && text_offset == 0 && number == id;
    }
    if (text_offset == 0) return false;
    const char* text = TextAt(blob, text_offset);
    return text && strcasecmp(text, wanted) == 0;
}

}  // namespace

extern "C" {

HMODULE GetModuleHandleA(LPCSTR module_name) {
    HMODULE found = nullptr;
    bool first = true;
    ForEachImage([&](const dl_phdr_info& info) {
        bool match;
        if (module_name == nullptr) {
            match = first;
        } else {
            const std::string_view path = info.dlpi_name ? info.dlpi_name : "";
            const std::string_view wanted = module_name;
            const bool by_path = wanted.find('/') != std::string_view::npos;
            // Without a slash in the path, rfind gives npos and adding 1 wraps to 0, which keeps
            // the whole path. A wanted name that has a slash is compared with the full path.
            const std::string_view candidate = by_path ? path : path.substr(path.rfind('/') + 1);
            match = !candidate.empty() && candidate.size() == wanted.size() &&
                    strncasecmp(candidate.data(), wanted.data(), wanted.size()) == 0;
        }
        first = false;
        if (match) found = reinterpret_cast<HMODULE>(ImageBase(info));
        return match;
    });
    return found;
}

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) {
    if (name == nullptr || type == nullptr) return nullptr;
    const Blob blob = FindBlob(module);
    if (blob.bytes == nullptr || blob.size < sizeof(BlobHeader)) return nullptr;
    BlobHeader header;
    std::memcpy(&header, blob.bytes, sizeof header);
    if (header.magic != winapi::blob::kMagic || header.version != winapi::blob::kVersion) return nullptr;
    // Dividing the remaining space bounds the count without a multiplication that could overflow.
    if (header.count > (blob.size - sizeof header) / sizeof(BlobEntry)) return nullptr;
    for (std::uint32_t i = 0; i < header.count; ++i) {
        const unsigned char* at = blob.bytes + sizeof header + i * sizeof(BlobEntry);
        BlobEntry entry;
        std::memcpy(&entry, at, sizeof entry);
        const std::size_t entry_at = static_cast<std::size_t>(at - blob.bytes);
        // Entries whose data would leave the blob are skipped. In a 100-byte blob, an entry at 40
        // with offset 30 may hold at most 30 bytes. LoadResource and SizeofResource repeat no such
        // check, so they need a handle from here.
        if (entry.data_offset > blob.size - entry_at || entry.data_size > blob.size - entry_at - entry.data_offset) continue;
        if (KeyMatches(blob, type, entry.type_id, entry.type_text) && KeyMatches(blob, name, entry.name_id, entry.name_text))
            return reinterpret_cast<HRSRC>(const_cast<unsigned char*>(at));
    }
    return nullptr;
}

// Data offsets count from the entry itself, so the entry alone finds its data.
HGLOBAL LoadResource(HMODULE, HRSRC resource) {
    if (resource == nullptr) return nullptr;
    BlobEntry entry;
    std::memcpy(&entry, resource, sizeof entry);
    return reinterpret_cast<unsigned char*>(resource) + entry.data_offset;
}

// LoadResource already returns the address of the data, so locking changes nothing.
LPVOID LockResource(HGLOBAL loaded) { return loaded; }

DWORD SizeofResource(HMODULE, HRSRC resource) {
    if (resource == nullptr) return 0;
    BlobEntry entry;
    std::memcpy(&entry, resource, sizeof entry);
    return entry.data_size;
}

}  // extern "C"

namespace winapi {

HMODULE ModuleHandleFromAddress(const void* address) {
    Dl_info info;
    // dladdr returns 0 when no loaded image contains the address.
    if (dladdr(address, &info) == 0) return nullptr;
    return static_cast<HMODULE>(info.dli_fbase);
}

}  // namespace winapi
