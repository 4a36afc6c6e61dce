// A 32-bit Windows module file read as data, never loaded: its headers, its
// sections, the export table, the base relocations and the resource tree.
// Every offset is checked against the file before it is followed, and every
// walk is bounded by the limits below. Headers that do not make a PE32 file
// throw PeError; a damaged directory is kept as a fault of its own, with
// what was read of it before the damage, so that one bad part leaves the
// others readable.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace host::pe {

struct PeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

inline constexpr std::uint32_t kPeSignature = 0x00004550;  // "PE\0\0"
inline constexpr std::uint16_t kMachineI386 = 0x14C;
inline constexpr std::uint16_t kMachineAmd64 = 0x8664;
inline constexpr std::uint16_t kMagicPe32 = 0x10B;
inline constexpr std::uint16_t kMagicPe32Plus = 0x20B;
inline constexpr std::uint16_t kCharacteristicDll = 0x2000;
inline constexpr std::uint32_t kSectionCode = 0x00000020;
inline constexpr std::uint32_t kSectionInitialisedData = 0x00000040;
inline constexpr std::uint32_t kSectionExecutable = 0x20000000;

inline constexpr std::uint32_t kResourceBitmap = 2;
inline constexpr std::uint32_t kResourceVersion = 16;

// How far the reader follows a file before it calls a part of it damaged.
inline constexpr int kMostSections = 96;               // what the Windows loader takes
inline constexpr std::uint32_t kMostExports = 65536;   // names or addresses
inline constexpr int kMostImportedLibraries = 1024;
inline constexpr int kMostImportsOfOneLibrary = 65536;
inline constexpr std::size_t kMostRelocations = 1u << 20;
inline constexpr int kMostResourceEntries = 4096;      // of the whole tree
inline constexpr std::size_t kMostTextLength = 4096;   // an export's or a library's name

struct Section {
    std::string name;
    std::uint32_t rva = 0;
    std::uint32_t virtual_size = 0;
    std::uint32_t file_offset = 0;
    std::uint32_t file_size = 0;
    std::uint32_t characteristics = 0;

    // How much of the image the section takes once loaded.
    std::uint32_t Extent() const { return virtual_size != 0 ? virtual_size : file_size; }
    bool Code() const { return (characteristics & (kSectionCode | kSectionExecutable)) != 0; }
};

struct Export {
    std::string name;  // "#N" for one exported by ordinal alone
    std::uint32_t rva = 0;
    bool forwarded = false;  // its address names another library's export instead
};

struct Import {
    std::string library;
    std::vector<std::string> functions;  // "#N" for one imported by ordinal
};

// A resource type or name: a number, or a text when `text` is not empty.
struct ResourceKey {
    std::uint32_t id = 0;
    std::string text;
    auto operator<=>(const ResourceKey&) const = default;
    std::string Describe() const;  // "2", "\"WAV\""
};

struct Resource {
    ResourceKey type;
    ResourceKey name;
    std::uint32_t language = 0;
    std::uint32_t data_rva = 0;
    std::uint32_t size = 0;                // as the tree gives it
    std::span<const unsigned char> data;   // into the file; empty when `fault` says why
    std::string fault;
};

class PeFile {
public:
    // Takes the file's bytes; throws PeError when they are no PE32 file whose
    // headers and section table lie inside them. A PE32+ (64-bit) file is
    // refused here by what it is.
    explicit PeFile(std::vector<unsigned char> bytes);

    std::uint16_t Machine() const { return machine_; }
    std::uint16_t Characteristics() const { return characteristics_; }
    std::uint16_t OptionalMagic() const { return optional_magic_; }
    std::uint32_t ImageBase() const { return image_base_; }
    std::uint32_t EntryPoint() const { return entry_point_; }  // an RVA; 0 when there is none
    std::size_t FileSize() const { return bytes_.size(); }
    const std::vector<Section>& Sections() const { return sections_; }

    const std::vector<Export>& Exports() const { return exports_; }
    const std::vector<Import>& Imports() const { return imports_; }
    // The RVAs of the 32-bit fields the loader rebases, in ascending order.
    const std::vector<std::uint32_t>& Relocations() const { return relocations_; }
    const std::vector<Resource>& Resources() const { return resources_; }
    // Why a directory could not be read whole; empty when it could.
    const std::string& ExportFault() const { return export_fault_; }
    const std::string& ImportFault() const { return import_fault_; }
    const std::string& RelocationFault() const { return relocation_fault_; }
    const std::string& ResourceFault() const { return resource_fault_; }

    // The section whose loaded extent holds `rva`, or NULL.
    const Section* SectionAt(std::uint32_t rva) const;
    // `size` bytes of the file's data at `rva`; nothing unless they all lie in
    // the raw data of one section.
    std::optional<std::span<const unsigned char>> Data(std::uint32_t rva, std::uint32_t size) const;
    // The same, or PeError saying why not, naming the bytes as `what`.
    std::span<const unsigned char> DataOrThrow(std::uint32_t rva, std::uint32_t size, const std::string& what) const;
    std::uint32_t U32At(std::uint32_t rva) const;  // throws PeError
    std::string TextAt(std::uint32_t rva) const;   // NUL-terminated; throws PeError

    // The first resource of `type` and `name`, in any language; NULL when none.
    const Resource* FindResource(const ResourceKey& type, const ResourceKey& name) const;

private:
    void ReadHeaders();
    void ReadExports(std::uint32_t rva, std::uint32_t size);
    void ReadImports(std::uint32_t rva);
    void ReadRelocations(std::uint32_t rva, std::uint32_t size);
    void ReadResources(std::uint32_t rva);

    std::vector<unsigned char> bytes_;
    std::uint16_t machine_ = 0, characteristics_ = 0, optional_magic_ = 0;
    std::uint32_t image_base_ = 0, entry_point_ = 0;
    std::vector<Section> sections_;
    std::vector<Export> exports_;
    std::vector<Import> imports_;
    std::vector<std::uint32_t> relocations_;
    std::vector<Resource> resources_;
    std::string export_fault_, import_fault_, relocation_fault_, resource_fault_;
};

// Reads a file of at most `most_bytes` whole; throws PeError naming the file.
std::vector<unsigned char> ReadFileBytes(const std::string& path, std::uintmax_t most_bytes);

}  // namespace host::pe
