// A loaded module file: its exported symbols and its resource handle.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "abi.h"

namespace host {

class ModuleLibrary {
public:
    // Throws HostError naming the file and what the loader said.
    static std::unique_ptr<ModuleLibrary> Open(const std::filesystem::path& path);
    virtual ~ModuleLibrary() = default;

    virtual void* Symbol(const char* name) const = 0;  // NULL when the module does not export it
    virtual gauge::ResourceHandle Resources() const = 0;
};

}  // namespace host
