// The version resource of a Windows module (VS_VERSIONINFO): its fixed file
// information and the texts of its string tables.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>

namespace host::pe {

struct VersionInfo {
    std::uint32_t file_version_ms = 0, file_version_ls = 0;
    std::uint32_t product_version_ms = 0, product_version_ls = 0;
    std::map<std::string, std::string> strings;  // from every StringFileInfo table

    std::string FileVersion() const;  // "1.0.0.0"
};

// Throws PeError naming the block that does not lie within the resource or
// does not say what it must.
VersionInfo ParseVersionInfo(std::span<const unsigned char> data);

}  // namespace host::pe
