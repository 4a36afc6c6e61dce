// A module file read before the platform's loader maps it: the loader trusts
// a file's headers and dies of a bus error on one cut short (as a linker
// leaves it while it writes), so the headers are read here first, within the
// file's size, from one copy of the file in memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace host {

// Size and modification time: a file that changes between reading it and
// loading it is refused rather than loaded half-read.
struct ModuleFileStamp {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type time{};
    bool operator==(const ModuleFileStamp&) const = default;
};

// Reads the file and checks that it is a module this host can load: a shared
// library of this host's format, class and machine whose headers and
// segments lie inside the file. Throws HostError naming the file and what
// it is instead. Returns the file as it was read.
ModuleFileStamp VetModuleFile(const std::filesystem::path& path);

// After the platform's loader has mapped it: throws HostError when the file
// is no longer as VetModuleFile read it.
void CheckModuleFileUnchanged(const std::filesystem::path& path, const ModuleFileStamp& read);

// What is wrong with a file of these bytes as a module of this host; empty when nothing.
std::string ModuleImageFault(std::span<const unsigned char> bytes);

// The path the platform's loader is given: never a bare name, which it would
// look for along the library search path instead of in the current folder.
std::filesystem::path LoaderPath(const std::filesystem::path& path);

}  // namespace host
