#include "kernel.h"

#include <dlfcn.h>
#include <link.h>
#include <strings.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "resource_blob.h"

namespace {

using winapi::blob::BlobEntry;
using winapi::blob::BlobHeader;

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

Blob FindBlobInImage(const dl_phdr_info& info) {
    for (int i = 0; i < info.dlpi_phnum; ++i) {
        const auto& segment = info.dlpi_phdr[i];
        if (segment.p_type != PT_NOTE) continue;
        const auto* cursor = reinterpret_cast<const unsigned char*>(info.dlpi_addr + segment.p_vaddr);
        std::size_t left = segment.p_memsz;
        while (left >= 12) {
            std::uint32_t name_size, desc_size, type;
            std::memcpy(&name_size, cursor, 4);
            std::memcpy(&desc_size, cursor + 4, 4);
            std::memcpy(&type, cursor + 8, 4);
            const std::size_t name_span = Align4(name_size), desc_span = Align4(desc_size);
            if (name_span > left - 12 || desc_span > left - 12 - name_span) break;
            const char* name = reinterpret_cast<const char*>(cursor + 12);
            if (type == winapi::blob::kNoteType && name_size == sizeof winapi::blob::kNoteOwner &&
                std::memcmp(name, winapi::blob::kNoteOwner, name_size) == 0)
                return {cursor + 12 + name_span, desc_size};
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
        const bool match = module == nullptr ? first : ImageBase(info) == reinterpret_cast<std::uintptr_t>(module);
        first = false;
        if (!match) return false;
        found = FindBlobInImage(info);
        return true;
    });
    return found;
}

const char* TextAt(const Blob& blob, std::uint32_t offset) {
    if (offset >= blob.size) return nullptr;
    const void* end = std::memchr(blob.bytes + offset, 0, blob.size - offset);
    return end ? reinterpret_cast<const char*>(blob.bytes + offset) : nullptr;
}

// A type or name as the caller gives it: a number below 0x10000, else a text
// compared without regard to case. "#123" names the number 123.
bool KeyMatches(const Blob& blob, LPCSTR wanted, std::uint32_t id, std::uint32_t text_offset) {
    if (IS_INTRESOURCE(wanted)) return text_offset == 0 && id == reinterpret_cast<std::uintptr_t>(wanted);
    if (wanted[0] == '#') {
        char* end = nullptr;
        const unsigned long number = std::strtoul(wanted + 1, &end, 10);
        return *end == '\0' && text_offset == 0 && number == id;
    }
    if (text_offset == 0) return false;
    const char* text = TextAt(blob, text_offset);
    return text && strcasecmp(text, wanted) == 0;
}

winapi::ResourceCounters counters;

bool TextIs(LPCSTR key, const std::string& text) {
    return key != nullptr && !IS_INTRESOURCE(key) && strcasecmp(key, text.c_str()) == 0;
}

struct Replacement {
    std::string type;
    std::string name;
    std::vector<unsigned char> bytes;
};

// Kept for the life of the process: a module may still hold pointers into them.
std::vector<std::unique_ptr<Replacement>>& Replacements() {
    static std::vector<std::unique_ptr<Replacement>> replacements;
    return replacements;
}

const Replacement* ReplacementFor(const void* handle) {
    for (const auto& replacement : Replacements())
        if (replacement.get() == handle) return replacement.get();
    return nullptr;
}

struct FaultState {
    std::string type;
    winapi::ResourceFault fault = winapi::ResourceFault::kNone;
    std::set<const void*> handles;  // found or loaded resources of the faulty type
};

FaultState& Fault() {
    static FaultState state;
    return state;
}

HRSRC FindInBlob(HMODULE module, LPCSTR name, LPCSTR type) {
    const Blob blob = FindBlob(module);
    if (blob.bytes == nullptr || blob.size < sizeof(BlobHeader)) return nullptr;
    BlobHeader header;
    std::memcpy(&header, blob.bytes, sizeof header);
    if (header.magic != winapi::blob::kMagic || header.version != winapi::blob::kVersion) return nullptr;
    if (header.count > (blob.size - sizeof header) / sizeof(BlobEntry)) return nullptr;
    for (std::uint32_t i = 0; i < header.count; ++i) {
        const unsigned char* at = blob.bytes + sizeof header + i * sizeof(BlobEntry);
        BlobEntry entry;
        std::memcpy(&entry, at, sizeof entry);
        const std::size_t entry_at = static_cast<std::size_t>(at - blob.bytes);
        if (entry.data_offset > blob.size - entry_at || entry.data_size > blob.size - entry_at - entry.data_offset) continue;
        if (KeyMatches(blob, type, entry.type_id, entry.type_text) && KeyMatches(blob, name, entry.name_id, entry.name_text))
            return reinterpret_cast<HRSRC>(const_cast<unsigned char*>(at));
    }
    return nullptr;
}

}  // namespace

extern "C" {

HMODULE GetModuleHandleA(LPCSTR module_name) {
    ++counters.module_lookups;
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
    ++counters.finds;
    if (name == nullptr || type == nullptr) return nullptr;
    FaultState& fault = Fault();
    const bool faulty = fault.fault != winapi::ResourceFault::kNone && TextIs(type, fault.type);
    if (faulty && fault.fault == winapi::ResourceFault::kMissing) return nullptr;
    HRSRC found = nullptr;
    for (const auto& replacement : Replacements())
        if (!replacement->bytes.empty() && TextIs(type, replacement->type) && TextIs(name, replacement->name))
            found = reinterpret_cast<HRSRC>(replacement.get());
    if (found == nullptr) found = FindInBlob(module, name, type);
    if (found && faulty) fault.handles.insert(found);
    return found;
}

// Data offsets count from the entry itself, so the entry alone finds its data.
HGLOBAL LoadResource(HMODULE, HRSRC resource) {
    ++counters.loads;
    if (resource == nullptr) return nullptr;
    FaultState& fault = Fault();
    const bool faulty = fault.handles.contains(resource);
    if (faulty && fault.fault == winapi::ResourceFault::kNotLoadable) return nullptr;
    HGLOBAL loaded;
    if (const Replacement* replacement = ReplacementFor(resource)) {
        loaded = const_cast<unsigned char*>(replacement->bytes.data());
    } else {
        BlobEntry entry;
        std::memcpy(&entry, resource, sizeof entry);
        loaded = reinterpret_cast<unsigned char*>(resource) + entry.data_offset;
    }
    if (faulty) fault.handles.insert(loaded);
    return loaded;
}

LPVOID LockResource(HGLOBAL loaded) {
    ++counters.locks;
    const FaultState& fault = Fault();
    if (fault.fault == winapi::ResourceFault::kNotLockable && fault.handles.contains(loaded)) return nullptr;
    return loaded;
}

DWORD SizeofResource(HMODULE, HRSRC resource) {
    ++counters.sizes;
    if (resource == nullptr) return 0;
    if (const Replacement* replacement = ReplacementFor(resource)) return static_cast<DWORD>(replacement->bytes.size());
    BlobEntry entry;
    std::memcpy(&entry, resource, sizeof entry);
    return entry.data_size;
}

}  // extern "C"

namespace winapi {

HMODULE ModuleHandleFromAddress(const void* address) {
    Dl_info info;
    if (dladdr(address, &info) == 0) return nullptr;
    return static_cast<HMODULE>(info.dli_fbase);
}

ResourceCounters GetResourceCounters() { return counters; }

void SetResourceFault(LPCSTR type, ResourceFault fault) {
    FaultState& state = Fault();
    state.type = type && !IS_INTRESOURCE(type) ? type : "";
    state.fault = state.type.empty() ? ResourceFault::kNone : fault;
    state.handles.clear();
}

void ReplaceResource(LPCSTR type, LPCSTR name, std::span<const BYTE> bytes) {
    if (type == nullptr || IS_INTRESOURCE(type) || name == nullptr || IS_INTRESOURCE(name)) return;
    for (auto& replacement : Replacements())
        if (TextIs(type, replacement->type) && TextIs(name, replacement->name) && !replacement->bytes.empty()) {
            // Lifted or replaced: the old bytes stay where they are, unused.
            replacement->type.clear();
        }
    if (!bytes.empty()) Replacements().push_back(std::make_unique<Replacement>(Replacement{type, name, {bytes.begin(), bytes.end()}}));
}

}  // namespace winapi
