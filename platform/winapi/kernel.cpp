/*
 * Finds modules among the loaded ELF images and serves the resources in their notes through the
 * Windows calls. A find yields the address of a blob entry or of a Replacement as the HRSRC,
 * loading turns that into the address of the data, and locking passes the same address on.
 * Replacements are looked at before the module's own blob, and a fault set for one type follows
 * its handles from find to load to lock. Counters, replacements and fault are shared by the whole
 * process and have no locking.
 */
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
#include "resource_walk.h"

namespace {


// Gives the address where the image's first page is mapped: the lowest PT_LOAD address, rounded
// down to a page, plus the load offset. With 4096-byte pages, a lowest address of 0x1234 adds
// 0x1000. The result is 0 when nothing is loadable. FindBlob compares handles with this value, so
// it has to agree with ModuleHandleFromAddress.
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
    // The C callback cannot capture, so the visitor travels through the context pointer. A nonzero
    // return ends the walk.
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* context) -> int {
            return (*static_cast<Visit*>(context))(*info) ? 1 : 0;
        },
        &visit);
}

using winapi::blob::Bytes;

// The blob returned points into the mapped image and is not copied, so it is valid only while the
// module stays loaded.
Bytes FindBlobInImage(const dl_phdr_info& info) {
    for (int i = 0; i < info.dlpi_phnum; ++i) {
        const auto& segment = info.dlpi_phdr[i];
        if (segment.p_type != PT_NOTE) continue;
        const Bytes blob = winapi::blob::FindBlobInNotes({reinterpret_cast<const unsigned char*>(info.dlpi_addr + segment.p_vaddr), segment.p_memsz});
        if (blob.bytes != nullptr) return blob;
    }
    return {};
}

Bytes FindBlob(HMODULE module) {
    Bytes found;
    bool first = true;
    ForEachImage([&](const dl_phdr_info& info) {
        // A null module means the first image visited. The walk stops at the match even if that
        // image has no blob, so another module's resources are never served in its place.
        const bool match = module == nullptr ? first : ImageBase(info) == reinterpret_cast<std::uintptr_t>(module);
        first = false;
        if (!match) return false;
        found = FindBlobInImage(info);
        return true;
    });
    return found;
}

winapi::ResourceCounters counters;

bool TextIs(LPCSTR key, const std::string& text) {
    // A numeric id is not a readable pointer, so it must be ruled out before the text comparison.
    // Faults and replacements therefore apply to text keys only.
    return key != nullptr && !IS_INTRESOURCE(key) && strcasecmp(key, text.c_str()) == 0;
}

struct Replacement {
    std::string type;
    std::string name;
    std::vector<unsigned char> bytes;
};

// Kept for the life of the process: a module may still hold pointers into them.
std::vector<std::unique_ptr<Replacement>>& Replacements() {
    // The address of a Replacement serves as its HRSRC, so each is allocated on its own; stored
    // directly in the vector, they would move when it grows.
    static std::vector<std::unique_ptr<Replacement>> replacements;
    return replacements;
}

// Compares addresses and never reads through `handle`, which may just as well point to a blob
// entry. A retired replacement is still found, so handles given out earlier keep working.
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
    return reinterpret_cast<HRSRC>(const_cast<unsigned char*>(winapi::blob::FindEntry(FindBlob(module), name, type)));
}

}  // namespace

extern "C" {

HMODULE GetModuleHandleA(LPCSTR module_name) {
    // Counted on entry, here and in the resource calls, so failed calls count as well.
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
            // Without a slash in the path, rfind gives npos, and adding 1 wraps to 0, which keeps
            // the whole path. For "/opt/x/libfoo.so" the candidate is "libfoo.so", and "LIBFOO.SO"
            // matches it.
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
    // Comes before the replacements, so a type set as missing is missing even when a replacement
    // exists.
    if (faulty && fault.fault == winapi::ResourceFault::kMissing) return nullptr;
    HRSRC found = nullptr;
    // Replacements are not tied to a module: one answers for its type and name whichever module is
    // asked.
    for (const auto& replacement : Replacements())
        if (!replacement->bytes.empty() && TextIs(type, replacement->type) && TextIs(name, replacement->name))
            found = reinterpret_cast<HRSRC>(replacement.get());
    if (found == nullptr) found = FindInBlob(module, name, type);
    // LoadResource receives no type, so the handle itself is marked. Handles found before the
    // fault was set stay unmarked.
    if (found && faulty) fault.handles.insert(found);
    return found;
}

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
        loaded = const_cast<unsigned char*>(winapi::blob::EntryData(reinterpret_cast<const unsigned char*>(resource)).bytes);
    }
    // The data address is marked too, because that is what LockResource gets to see.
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
    return static_cast<DWORD>(winapi::blob::EntryData(reinterpret_cast<const unsigned char*>(resource)).size);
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
    // Forgets the marks of the previous fault, so its handles work again.
    state.handles.clear();
}

void ReplaceResource(LPCSTR type, LPCSTR name, std::span<const BYTE> bytes) {
    if (type == nullptr || IS_INTRESOURCE(type) || name == nullptr || IS_INTRESOURCE(name)) return;
    for (auto& replacement : Replacements())
        if (TextIs(type, replacement->type) && TextIs(name, replacement->name) && !replacement->bytes.empty()) {
            // Lifted or replaced: the old bytes stay where they are, unused.
            replacement->type.clear();
        }
    // Empty bytes add nothing, so such a call only lifts the earlier replacement. Otherwise the
    // bytes are copied, and the caller's span may go away afterwards.
    if (!bytes.empty()) Replacements().push_back(std::make_unique<Replacement>(Replacement{type, name, {bytes.begin(), bytes.end()}}));
}

}  // namespace winapi
