// The resource tree: types, then names, then languages, each a directory of
// entries whose offsets count from the tree's start, and at the leaves the
// data entries that give each resource's bytes by RVA.
#include "pe_bytes.h"
#include "pe_file.h"

namespace host::pe {
namespace {

// The same top bit serves both fields of an entry: in the second it marks the offset of a further
// directory, in the first it marks the offset of a text used as key.
constexpr std::uint32_t kSubdirectory = 0x80000000;
constexpr std::uint32_t kNamed = 0x80000000;

// Holds references to its arguments, so they must outlive the walk. Each leaf is appended to
// `out_` as soon as it is read, so a throw further on leaves the earlier resources in place.
class TreeWalk {
public:
    TreeWalk(const PeFile& file, const Bytes& tree, std::vector<Resource>& out) : file_(file), tree_(tree), out_(out) {}

    // The three nested visitors fix the depth at type, name and language, so the walk cannot
    // descend further however the offsets point. The `where` text grows by a piece at each level
    // and lets an error name the path that led to it.
    void Run() {
        Directory(0, "the resource tree", [&](std::uint32_t type, std::uint32_t type_entry, const std::string& type_where) {
            const ResourceKey type_key = Key(type);
            const std::string name_level = type_where + " (type " + type_key.Describe() + ")";
            Directory(Subdirectory(type_entry, name_level), name_level, [&](std::uint32_t name, std::uint32_t name_entry, const std::string& name_where) {
                const ResourceKey name_key = Key(name);
                const std::string language_level = name_where + " (name " + name_key.Describe() + ")";
                Directory(Subdirectory(name_entry, language_level), language_level,
                          [&](std::uint32_t language, std::uint32_t leaf, const std::string& leaf_where) {
                              if (leaf & kSubdirectory) throw PeError(leaf_where + " is a directory where the tree has a resource's data entry");
                              Leaf(type_key, name_key, language, leaf);
                          });
            });
        });
    }

private:
    // A directory's entries, named first, then numbered; each gives its key and its offset.
    template <class Visit>
    void Directory(std::uint32_t at, const std::string& where, Visit visit) {
        const std::uint32_t count = std::uint32_t{tree_.U16(at + 12)} + tree_.U16(at + 14);
        for (std::uint32_t i = 0; i < count; ++i) {
            // The count runs over the whole tree, not one directory, so directories that share or
            // repeat subdirectories still end at the limit.
            if (++entries_ > kMostResourceEntries) throw PeError("the resource tree has more than " + std::to_string(kMostResourceEntries) + " entries");
            // Entries of 8 bytes follow a 16-byte header: in a directory at 0x18, entry i = 2 lies
            // at 24 + 16 + 16 = 56. The sum is 64-bit so that a large `at` cannot wrap.
            const std::uint64_t entry = std::uint64_t{at} + 16 + 8 * std::uint64_t{i};
            visit(tree_.U32(entry), tree_.U32(entry + 4), where + ", entry " + std::to_string(i + 1));
        }
    }

    std::uint32_t Subdirectory(std::uint32_t entry, const std::string& where) const {
        if (!(entry & kSubdirectory)) throw PeError(where + " leads to data where the tree has a directory");
        return entry & ~kSubdirectory;
    }

    // A named key's offset leads to a 16-bit length in UTF-16 units, with the text right after it.
    ResourceKey Key(std::uint32_t field) const {
        if (!(field & kNamed)) return ResourceKey{field, {}};
        const std::uint32_t at = field & ~kNamed;
        std::string text = tree_.Utf16(at + std::uint64_t{2}, tree_.U16(at));
        for (char& c : text) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);  // the loader compares names without case
        // An empty text would make the key read as the number 0, so a placeholder keeps it a named
        // one.
        if (text.empty()) text = "?";
        return ResourceKey{0, text};
    }

    // Data outside the file becomes the resource's own fault instead of an exception, and the walk
    // goes on to the next leaf.
    void Leaf(const ResourceKey& type, const ResourceKey& name, std::uint32_t language, std::uint32_t leaf) {
        Resource resource{.type = type, .name = name, .language = language, .data_rva = tree_.U32(leaf), .size = tree_.U32(leaf + std::uint64_t{4})};
        if (const auto data = file_.Data(resource.data_rva, resource.size)) {
            resource.data = *data;
        } else {
            const Section* section = file_.SectionAt(resource.data_rva);
            resource.fault = std::to_string(resource.size) + " bytes at " + Hex(resource.data_rva) +
                             (section ? " run past the data that section " + section->name + " has in the file" : " lie in no section of the file");
        }
        out_.push_back(std::move(resource));
    }

    const PeFile& file_;
    const Bytes& tree_;
    std::vector<Resource>& out_;
    int entries_ = 0;
};

}  // namespace

void PeFile::ReadResources(std::uint32_t rva) {
    const Section* section = SectionAt(rva);
    if (section == nullptr) throw PeError("the resource tree at " + Hex(rva) + " lies in no section");
    const std::uint32_t within = rva - section->rva;
    // The smaller of the two sizes bounds the tree: with 0x1400 bytes in the file and an extent of
    // 0x1234, `held` is 0x1234.
    const std::uint32_t held = std::min(section->file_size, section->Extent());
    // Must come before the subtraction below, which would wrap if `within` exceeded `held`.
    if (within >= held) throw PeError("the resource tree at " + Hex(rva) + " lies past the data section " + section->name + " has in the file");
    const Bytes tree(DataOrThrow(rva, held - within, "the resource tree"), "the resource tree");
    TreeWalk(*this, tree, resources_).Run();
}

}  // namespace host::pe
