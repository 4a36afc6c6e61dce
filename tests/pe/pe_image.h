// A reader for the parts of a 32-bit Windows DLL the gauge checks look at:
// headers, sections, exports, imports, resources and the version resource.
// Every read is bounded; a damaged file gives PeError naming what is wrong.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace pe {

struct PeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Section {
    std::string name;
    std::uint32_t rva = 0;
    std::uint32_t virtual_size = 0;
    std::uint32_t file_offset = 0;
    std::uint32_t file_size = 0;
    std::uint32_t characteristics = 0;
};

inline constexpr std::uint32_t kSectionExecutable = 0x20000000;
inline constexpr std::uint32_t kSectionInitialisedData = 0x00000040;

struct Export {
    std::string name;
    std::uint32_t rva = 0;
};

struct Import {
    std::string dll;
    std::vector<std::string> functions;  // "#N" for one imported by ordinal
};

// A resource type or name: a number, or a text when `text` is not empty.
struct ResourceKey {
    std::uint32_t id = 0;
    std::string text;
    auto operator<=>(const ResourceKey&) const = default;
};

struct Resource {
    ResourceKey type;
    ResourceKey name;
    std::uint32_t language = 0;
    std::vector<unsigned char> data;
};

struct VersionInfo {
    std::uint32_t file_version_ms = 0, file_version_ls = 0;
    std::uint32_t product_version_ms = 0, product_version_ls = 0;
    std::map<std::string, std::string> strings;  // from every StringFileInfo table
};

class PeImage {
public:
    explicit PeImage(std::vector<unsigned char> bytes);
    static PeImage FromFile(const std::string& path);

    std::uint16_t machine() const { return machine_; }
    std::uint16_t characteristics() const { return characteristics_; }
    std::uint16_t optional_magic() const { return optional_magic_; }
    std::uint32_t image_base() const { return image_base_; }
    const std::vector<Section>& sections() const { return sections_; }
    const std::vector<Export>& exports() const { return exports_; }
    const std::vector<Import>& imports() const { return imports_; }
    const std::vector<Resource>& resources() const { return resources_; }

    // The section that holds `rva`, or nothing.
    const Section* SectionAt(std::uint32_t rva) const;
    // `size` bytes of the loaded image at `rva`; throws when they are not all in the file.
    std::span<const unsigned char> At(std::uint32_t rva, std::uint32_t size) const;
    std::uint32_t U32At(std::uint32_t rva) const;
    std::string TextAt(std::uint32_t rva) const;  // NUL-terminated

private:
    void ReadHeaders();
    void ReadExports(std::uint32_t rva, std::uint32_t size);
    void ReadImports(std::uint32_t rva);
    void ReadResources(std::uint32_t rva);

    std::vector<unsigned char> bytes_;
    std::uint16_t machine_ = 0, characteristics_ = 0, optional_magic_ = 0;
    std::uint32_t image_base_ = 0;
    std::vector<Section> sections_;
    std::vector<Export> exports_;
    std::vector<Import> imports_;
    std::vector<Resource> resources_;
};

// The fixed and string parts of a VS_VERSIONINFO resource.
VersionInfo ParseVersionInfo(std::span<const unsigned char> data);

}  // namespace pe
