// Stand-in for the module and resource calls of the Windows kernel, over the
// resources a module carries in its own file (resource_blob.h). A module
// handle is the base address of the loaded image, as on Windows.
#pragma once

#include <cstdint>
#include <span>

#define WINAPI

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using HRESULT = std::int32_t;
using LPSTR = char*;
using LPCSTR = const char*;
using LPVOID = void*;
using HMODULE = struct HINSTANCE__*;
using HINSTANCE = HMODULE;
using HRSRC = struct HRSRC__*;
using HGLOBAL = void*;

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

#define MAKEINTRESOURCEA(i) (reinterpret_cast<LPSTR>(static_cast<std::uintptr_t>(static_cast<WORD>(i))))
#define IS_INTRESOURCE(p) ((reinterpret_cast<std::uintptr_t>(p) >> 16) == 0)
#define RT_BITMAP MAKEINTRESOURCEA(2)

#define WINAPI_EXPORT __attribute__((visibility("default")))

extern "C" {
// NULL names the host program's own image; a name without a folder matches any loaded file of that name.
WINAPI_EXPORT HMODULE GetModuleHandleA(LPCSTR module_name);
WINAPI_EXPORT HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
WINAPI_EXPORT HGLOBAL LoadResource(HMODULE module, HRSRC resource);
WINAPI_EXPORT LPVOID LockResource(HGLOBAL loaded);
WINAPI_EXPORT DWORD SizeofResource(HMODULE module, HRSRC resource);
}

namespace winapi {
// The handle of the loaded image that holds `address`, or NULL.
WINAPI_EXPORT HMODULE ModuleHandleFromAddress(const void* address);

// How often each call ran, to show that a path touches no resource.
struct ResourceCounters {
    std::uint64_t module_lookups = 0;  // GetModuleHandleA
    std::uint64_t finds = 0;
    std::uint64_t loads = 0;
    std::uint64_t locks = 0;
    std::uint64_t sizes = 0;
    std::uint64_t Total() const { return module_lookups + finds + loads + locks + sizes; }
};
WINAPI_EXPORT ResourceCounters GetResourceCounters();

// Makes the calls fail for every resource of one type (a text type such as
// "WAV"), as for a module whose resource is missing or broken. For tests.
enum class ResourceFault { kNone, kMissing, kNotLoadable, kNotLockable };
WINAPI_EXPORT void SetResourceFault(LPCSTR type, ResourceFault fault);
// Serves `bytes` in place of a module's own resource of that type and name,
// as for a module whose resource is damaged; empty bytes lift it. For tests.
WINAPI_EXPORT void ReplaceResource(LPCSTR type, LPCSTR name, std::span<const BYTE> bytes);
}  // namespace winapi
