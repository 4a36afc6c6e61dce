// Where the built modules and test fixtures are.
#pragma once

#include <filesystem>

namespace testing_support {

inline std::filesystem::path ModulePath(const char* file) {
    const auto fixture = std::filesystem::path(GAUGE_FIXTURE_DIR) / file;
    return std::filesystem::exists(fixture) ? fixture : std::filesystem::path(GAUGE_MODULE_DIR) / file;
}
inline std::filesystem::path SourcePath(const char* relative) { return std::filesystem::path(GAUGE_SOURCE_DIR) / relative; }

}  // namespace testing_support
