// The gauge modules this build makes, with where the Linux build packed each
// one's resources (the blob that tools/pack-resources makes from its script).
#pragma once

#include <cctype>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace pe_checks {

struct BuiltModule {
    const char* file;           // e.g. "Gear.gau"
    const char* resource_blob;  // the Linux build's packed resources of the same script
};

inline void PrintTo(const BuiltModule& module, std::ostream* out) { *out << module.file; }

// A test name for the module: its file name without ".gau", letters and digits kept.
inline std::string TestName(const BuiltModule& module) {
    std::string name = module.file;
    name = name.substr(0, name.find(".gau"));
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

inline const std::vector<BuiltModule>& BuiltModules() {
    static const std::vector<BuiltModule> modules = {
#include "built_modules.inc"
    };
    return modules;
}

inline std::filesystem::path WindowsBuild(const char* relative) {
    return std::filesystem::path(GAUGE_WINDOWS_BUILD_DIR) / relative;
}

}  // namespace pe_checks
