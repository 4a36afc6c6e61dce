/*
 * Parses a 32-bit PE file from bytes the object owns, then looks things up by relative virtual
 * address. Construction does the whole parse: ReadHeaders fills the section table first, because
 * the export, import and resource walks it then starts resolve their addresses through that table.
 * Reader bounds-checks offsets within one span, while At turns an address into a span of the file.
 * A failed check throws PeError out of the constructor, so the caller gets no half-read image.
 * ParseVersionInfo stands apart: it turns one resource's bytes into a tree of Blocks and picks the
 * version numbers and strings from it.
 */
#include "pe_image.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace pe {
namespace {

// The longest result, "0xFFFFFFFF" and its NUL, takes 11 of the 16 characters.
std::string Hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

// Bounded little-endian reads from one byte span.
class Reader {
public:
    // Borrows the bytes, so their owner must outlive the reader; `what` opens the error messages.
    Reader(std::span<const unsigned char> bytes, std::string what) : bytes_(bytes), what_(std::move(what)) {}

    void Need(std::size_t at, std::size_t size) const {
        // Testing `at` first keeps the subtraction from wrapping, and `at + size` is not formed
        // because it could overflow. With 10 bytes, 4 at offset 8 fail since 4 > 2, while 0 at
        // offset 10 pass.
        if (at > bytes_.size() || size > bytes_.size() - at)
            throw PeError(what_ + ": " + std::to_string(size) + " bytes at " + Hex(static_cast<std::uint32_t>(at)) +
                          " lie past the end (" + std::to_string(bytes_.size()) + " bytes)");
    }
    std::uint16_t U16(std::size_t at) const {
        Need(at, 2);
        return static_cast<std::uint16_t>(bytes_[at] | bytes_[at + 1] << 8);
    }
    std::uint32_t U32(std::size_t at) const {
        Need(at, 4);
        // The casts come before the shifts because a byte of 0x80 or more, shifted by 24 as an
        // int, would reach the sign bit.
        return static_cast<std::uint32_t>(bytes_[at]) | static_cast<std::uint32_t>(bytes_[at + 1]) << 8 |
               static_cast<std::uint32_t>(bytes_[at + 2]) << 16 | static_cast<std::uint32_t>(bytes_[at + 3]) << 24;
    }
    // UTF-16 text of `units` code units, kept only where it is ASCII.
    std::string Utf16(std::size_t at, std::size_t units) const {
        // Checks the whole run up front, so a damaged length is refused before any text is built.
        Need(at, units * 2);
        std::string text;
        for (std::size_t i = 0; i < units; ++i) {
            const std::uint16_t unit = U16(at + 2 * i);
            text.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
        }
        return text;
    }
    std::size_t size() const { return bytes_.size(); }

private:
    std::span<const unsigned char> bytes_;
    std::string what_;
};

// The same top bit has two meanings: in an entry's second field it marks a subdirectory, in its
// first field a text name. The other 31 bits are then an offset from the start of the resource
// directory.
constexpr std::uint32_t kResourceSubdirectory = 0x80000000;
constexpr std::uint32_t kResourceNamed = 0x80000000;
// Counted over the whole tree, not per directory, since damaged entries could send many parents to
// the same large child.
constexpr int kMaxResourceEntries = 4096;

}  // namespace

PeImage PeImage::FromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw PeError(path + ": cannot open");
    return PeImage(std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

PeImage::PeImage(std::vector<unsigned char> bytes) : bytes_(std::move(bytes)) {
    ReadHeaders();
}

const Section* PeImage::SectionAt(std::uint32_t rva) const {
    for (const Section& section : sections_) {
        // Takes the larger size so that an address in the zero-filled tail, which has no file
        // bytes, still finds its section. At refuses such an address later.
        const std::uint32_t span = std::max(section.virtual_size, section.file_size);
        // Comparing the distance rather than `section.rva + span` avoids overflow near the top of
        // the address range.
        if (rva >= section.rva && rva - section.rva < span) return &section;
    }
    return nullptr;
}

std::span<const unsigned char> PeImage::At(std::uint32_t rva, std::uint32_t size) const {
    const Section* section = SectionAt(rva);
    if (section == nullptr) throw PeError("address " + Hex(rva) + " is in no section");
    // For a section at rva 0x1000 with file offset 0x400, address 0x1010 is 0x10 within and is
    // read from file offset 0x410.
    const std::uint32_t within = rva - section->rva;
    if (within > section->file_size || size > section->file_size - within)
        throw PeError("address " + Hex(rva) + " (+" + std::to_string(size) + ") is past the file data of section " + section->name);
    // The section header's own offset and size may be wrong, so the range is checked against the
    // real file too. The span returned points into bytes_ and lasts no longer than it.
    Reader(bytes_, "file").Need(std::size_t{section->file_offset} + within, size);
    return std::span<const unsigned char>(bytes_).subspan(std::size_t{section->file_offset} + within, size);
}

std::uint32_t PeImage::U32At(std::uint32_t rva) const { return Reader(At(rva, 4), "value").U32(0); }

std::string PeImage::TextAt(std::uint32_t rva) const {
    std::string text;
    // Reads byte by byte so that text ending right at the end of a section's data is accepted. The
    // NUL must be among the first 4096 bytes, which limits the text to 4095 characters.
    for (std::uint32_t i = 0; i < 4096; ++i) {
        const unsigned char c = At(rva + i, 1)[0];
        if (c == 0) return text;
        text.push_back(static_cast<char>(c));
    }
    throw PeError("text at " + Hex(rva) + " does not end");
}

void PeImage::ReadHeaders() {
    const Reader file(bytes_, "file");
    // The size test must come first: it covers the two indexed bytes and the four-byte PE offset
    // at 0x3C.
    if (file.size() < 0x40 || bytes_[0] != 'M' || bytes_[1] != 'Z') throw PeError("not an MZ executable");
    const std::uint32_t pe = file.U32(0x3C);
    if (file.U32(pe) != 0x00004550) throw PeError("no PE signature at " + Hex(pe));
    const std::size_t coff = std::size_t{pe} + 4;
    machine_ = file.U16(coff);
    const std::uint16_t section_count = file.U16(coff + 2);
    const std::uint16_t optional_size = file.U16(coff + 16);
    characteristics_ = file.U16(coff + 18);
    const std::size_t optional = coff + 20;
    optional_magic_ = file.U16(optional);
    // The 64-bit format lays out this header differently, so the offsets 28, 92 and 96 below hold
    // for PE32 alone.
    if (optional_magic_ != 0x10B) throw PeError("optional header magic " + Hex(optional_magic_) + " is not PE32 (0x10B)");
    if (optional_size < 96) throw PeError("optional header of " + std::to_string(optional_size) + " bytes is too short");
    image_base_ = file.U32(optional + 28);
    const std::uint32_t directory_count = file.U32(optional + 92);
    // Widened before multiplying so a huge count cannot wrap. The usual 16 directories need 96 +
    // 128 = 224 bytes.
    if (96 + std::size_t{directory_count} * 8 > optional_size) throw PeError("data directories run past the optional header");
    // A directory the header does not list reads as address 0, the same as one that is listed but
    // absent.
    const auto directory = [&](std::uint32_t index) -> std::pair<std::uint32_t, std::uint32_t> {
        if (index >= directory_count) return {0, 0};
        return {file.U32(optional + 96 + index * 8), file.U32(optional + 100 + index * 8)};
    };

    // The section table follows the optional header's declared size, not the last directory.
    const std::size_t table = optional + optional_size;
    for (std::uint16_t i = 0; i < section_count; ++i) {
        const std::size_t at = table + std::size_t{i} * 40;
        file.Need(at, 40);
        Section section;
        // A name that fills its 8 bytes has no NUL, hence the bounded length.
        section.name.assign(reinterpret_cast<const char*>(&bytes_[at]), strnlen(reinterpret_cast<const char*>(&bytes_[at]), 8));
        section.virtual_size = file.U32(at + 8);
        section.rva = file.U32(at + 12);
        section.file_size = file.U32(at + 16);
        section.file_offset = file.U32(at + 20);
        section.characteristics = file.U32(at + 36);
        sections_.push_back(section);
    }
    // Exports need the directory's size to recognise forwarders; the import walk stops at its own
    // terminator and the resource walk is bounded by its section.
    if (const auto [rva, size] = directory(0); rva != 0) ReadExports(rva, size);
    if (const auto [rva, size] = directory(1); rva != 0) ReadImports(rva);
    if (const auto [rva, size] = directory(2); rva != 0) ReadResources(rva);
}

void PeImage::ReadExports(std::uint32_t rva, std::uint32_t size) {
    const Reader dir(At(rva, 40), "export directory");
    const std::uint32_t base = dir.U32(16), function_count = dir.U32(20), name_count = dir.U32(24);
    const std::uint32_t functions = dir.U32(28), names = dir.U32(32), ordinals = dir.U32(36);
    // Checked before the counts size a vector or drive a loop; name indexes are 16 bits wide, so a
    // name cannot reach past 65536 functions.
    if (function_count > 65536 || name_count > function_count) throw PeError("export directory counts are absurd");
    std::vector<bool> named(function_count, false);
    for (std::uint32_t i = 0; i < name_count; ++i) {
        // The name and ordinal tables run in parallel: entry i of the ordinals gives the function
        // table index for name i, without the ordinal base added.
        const std::uint16_t index = Reader(At(ordinals + 2 * i, 2), "export ordinals").U16(0);
        if (index >= function_count) throw PeError("export name " + std::to_string(i) + " points past the address table");
        named[index] = true;
        exports_.push_back({TextAt(U32At(names + 4 * i)), U32At(functions + 4 * index)});
    }
    for (std::uint32_t i = 0; i < function_count; ++i) {
        const std::uint32_t address = U32At(functions + 4 * i);
        // Adds the functions no name pointed at. A zero address is a gap in the numbering; with
        // base 5, index 2 becomes "#7".
        if (!named[i] && address != 0) exports_.push_back({"#" + std::to_string(base + i), address});
    }
    // A forwarder's address points back into the export directory.
    for (const Export& e : exports_)
        if (e.rva >= rva && e.rva - rva < size) throw PeError("export " + e.name + " is forwarded");
}

void PeImage::ReadImports(std::uint32_t rva) {
    for (std::uint32_t i = 0;; ++i) {
        if (i == 1024) throw PeError("import directory does not end");
        const Reader descriptor(At(rva + 20 * i, 20), "import descriptor");
        const std::uint32_t lookup = descriptor.U32(0), name = descriptor.U32(12), thunks = descriptor.U32(16);
        if (name == 0 && thunks == 0) break;
        Import import{TextAt(name), {}};
        // The lookup table is preferred, and the address table stands in when there is none, since
        // on disk it holds the same entries.
        const std::uint32_t table = lookup != 0 ? lookup : thunks;
        for (std::uint32_t j = 0;; ++j) {
            if (j == 65536) throw PeError("import list of " + import.dll + " does not end");
            // With the top bit set the low 16 bits are an ordinal, so 0x80000011 gives "#17".
            // Otherwise the value is the address of a 2-byte hint with the name after it, hence
            // the `+ 2`.
            const std::uint32_t thunk = U32At(table + 4 * j);
            if (thunk == 0) break;
            import.functions.push_back(thunk & 0x80000000 ? "#" + std::to_string(thunk & 0xFFFF) : TextAt(thunk + 2));
        }
        imports_.push_back(std::move(import));
    }
}

void PeImage::ReadResources(std::uint32_t rva) {
    const Section* section = SectionAt(rva);
    if (section == nullptr) throw PeError("resource directory is in no section");
    // Wraps if the directory starts in a section's zero-filled tail, but At then throws because
    // the start itself is past the file data.
    const std::uint32_t available = section->file_size - (rva - section->rva);
    const Reader tree(At(rva, available), "resource directory");
    int entries_seen = 0;

    const auto key_of = [&](std::uint32_t name) {
        if (!(name & kResourceNamed)) return ResourceKey{name, {}};
        const std::uint32_t at = name & ~kResourceNamed;
        return ResourceKey{0, tree.Utf16(at + 2, tree.U16(at))};
    };
    // Type, name and language levels, each a directory of entries.
    const auto entries = [&](std::uint32_t at, auto visit) {
        // Named and numbered entries are counted separately but stored as one run after the
        // 16-byte header.
        const std::uint32_t count = std::uint32_t{tree.U16(at + 12)} + tree.U16(at + 14);
        for (std::uint32_t i = 0; i < count; ++i) {
            if (++entries_seen > kMaxResourceEntries) throw PeError("resource directory has too many entries");
            visit(tree.U32(at + 16 + 8 * i), tree.U32(at + 20 + 8 * i));
        }
    };
    entries(0, [&](std::uint32_t type, std::uint32_t type_dir) {
        if (!(type_dir & kResourceSubdirectory)) throw PeError("resource type entry is not a directory");
        entries(type_dir & ~kResourceSubdirectory, [&](std::uint32_t name, std::uint32_t name_dir) {
            if (!(name_dir & kResourceSubdirectory)) throw PeError("resource name entry is not a directory");
            entries(name_dir & ~kResourceSubdirectory, [&](std::uint32_t language, std::uint32_t leaf) {
                if (leaf & kResourceSubdirectory) throw PeError("resource language entry is a directory");
                // Unlike the offsets inside the tree, a leaf's data address is relative to the
                // image, so it goes through At.
                const std::uint32_t data_rva = tree.U32(leaf), data_size = tree.U32(leaf + 4);
                const auto data = At(data_rva, data_size);
                resources_.push_back({key_of(type), key_of(name), language, {data.begin(), data.end()}});
            });
        });
    });
}

namespace {

struct Block {
    std::string key;
    // Counted from the start of the whole resource, not of this block.
    std::size_t value_at = 0;
    std::size_t value_size = 0;  // bytes
    bool text = false;
    std::vector<Block> children;
};

// Rounds up to a multiple of four: 6 becomes 8 and 8 stays 8.
std::size_t Align4(std::size_t n) { return (n + 3) & ~std::size_t{3}; }

Block ParseBlock(const Reader& in, std::size_t at, std::size_t end, int depth) {
    // Strings sit at depth 3, under the root, StringFileInfo and a table; the limit keeps damaged
    // data from recursing deeply.
    if (depth > 4) throw PeError("version resource nests too deep");
    const std::size_t length = in.U16(at);
    const std::size_t value_length = in.U16(at + 2);
    Block block;
    block.text = in.U16(at + 4) == 1;
    // The lower bound also guarantees progress: a child of length 0 would leave the caller's
    // cursor where it was.
    if (length < 6 || length > end - at) throw PeError("version block length " + std::to_string(length) + " is out of bounds");
    const std::size_t block_end = at + length;
    std::size_t cursor = at + 6;
    for (;; cursor += 2) {
        if (cursor + 2 > block_end) throw PeError("version block key does not end");
        const std::uint16_t unit = in.U16(cursor);
        if (unit == 0) break;
        block.key.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
    }
    // Skips the NUL, then pads. In a block at 0 with key "V", the NUL is at 8 and the value starts
    // at Align4(10) = 12.
    cursor = Align4(cursor + 2);
    block.value_at = cursor;
    // Text values give their length in UTF-16 units, binary ones in bytes.
    block.value_size = block.text ? value_length * 2 : value_length;
    if (block.value_size > 0) {
        if (cursor > block_end || block.value_size > block_end - cursor) throw PeError("version value of " + block.key + " runs past its block");
        cursor = Align4(cursor + block.value_size);
    }
    // Fewer than 6 bytes cannot hold a block header, so a short remainder is taken as padding.
    while (cursor + 6 <= block_end) {
        block.children.push_back(ParseBlock(in, cursor, block_end, depth + 1));
        cursor = Align4(cursor + in.U16(cursor));
    }
    return block;
}

}  // namespace

VersionInfo ParseVersionInfo(std::span<const unsigned char> data) {
    const Reader in(data, "version resource");
    const Block root = ParseBlock(in, 0, data.size(), 0);
    if (root.key != "VS_VERSION_INFO") throw PeError("version resource key is '" + root.key + "'");
    // The size test covers the fixed-offset reads below.
    if (root.value_size < 52 || in.U32(root.value_at) != 0xFEEF04BD) throw PeError("version resource has no fixed file info");
    VersionInfo info;
    info.file_version_ms = in.U32(root.value_at + 8);
    info.file_version_ls = in.U32(root.value_at + 12);
    info.product_version_ms = in.U32(root.value_at + 16);
    info.product_version_ls = in.U32(root.value_at + 20);
    for (const Block& child : root.children) {
        if (child.key != "StringFileInfo") continue;
        for (const Block& table : child.children)
            for (const Block& string : table.children) {
                // The stored length usually counts the closing NUL, which Utf16 keeps as a
                // character, so trailing NULs are stripped next.
                std::string value = string.text ? in.Utf16(string.value_at, string.value_size / 2) : std::string();
                while (!value.empty() && value.back() == '\0') value.pop_back();
                // When several tables hold the same key, the last one wins.
                info.strings[string.key] = value;
            }
    }
    return info;
}

}  // namespace pe
