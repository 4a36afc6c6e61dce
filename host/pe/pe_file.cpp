/*
 * Parses a 32-bit Windows module (PE32) from its bytes, without loading or running it. The
 * constructor does all the reading through ReadHeaders: the headers and section table first, where
 * an error is thrown to the caller, then the directories, where an error is kept as that
 * directory's fault text. Directories give places as RVAs, offsets from the image base in memory,
 * and SectionAt, Data and DataOrThrow turn these into bytes of the file. The section table must
 * therefore be complete before a directory is read. Spans handed out point into the object's own
 * bytes and end with it.
 */
#include "pe_file.h"

#include <algorithm>
#include <cstring>
#include <fstream>

#include "pe_bytes.h"

namespace host::pe {
namespace {

// Worded to follow a file name, which PeFile is never given: a file of 40 bytes reads "cut short
// at 40 of 64 bytes".
std::string CutShort(std::uint64_t size, std::uint64_t needed, const std::string& what) {
    return "cut short at " + std::to_string(size) + " of " + std::to_string(needed) + " bytes (" + what + " ends past the file)";
}

constexpr std::uint32_t kDirectoryExports = 0, kDirectoryImports = 1, kDirectoryResources = 2, kDirectoryRelocations = 5;
// A HIGHLOW entry marks a whole 32-bit address to adjust when the module is moved; a padding entry
// only fills its block up to a 4-byte boundary.
constexpr std::uint16_t kRelocationHighLow = 3, kRelocationPadding = 0;

}  // namespace

std::string ResourceKey::Describe() const { return text.empty() ? std::to_string(id) : "\"" + text + "\""; }

std::vector<unsigned char> ReadFileBytes(const std::string& path, std::uintmax_t most_bytes) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) throw PeError(path + ": cannot be opened for reading");
    // The file was opened at its end, so the position is its size. The limit is checked before
    // memory is taken for it. A failed tellg gives -1, which becomes the largest value and is
    // refused by any lower limit.
    const auto size = static_cast<std::uintmax_t>(in.tellg());
    if (size > most_bytes) throw PeError(path + ": is " + std::to_string(size) + " bytes, more than a module's " + std::to_string(most_bytes));
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A short read means the file shrank after its size was taken; half-filled bytes must not go
    // on to the parser.
    if (static_cast<std::uintmax_t>(in.gcount()) != size) throw PeError(path + ": changed while it was read");
    return bytes;
}

// An error in the headers leaves no object at all, so an existing PeFile has passed those checks,
// though its directories may still carry faults.
PeFile::PeFile(std::vector<unsigned char> bytes) : bytes_(std::move(bytes)) { ReadHeaders(); }

const Section* PeFile::SectionAt(std::uint32_t rva) const {
    // Comparing the difference avoids adding to the RVA, which could wrap. A section at 0x1000
    // with an extent of 0x200 holds 0x1000 to 0x11FF. Where sections overlap, the first in the
    // table wins.
    for (const Section& section : sections_)
        if (rva >= section.rva && rva - section.rva < section.Extent()) return &section;
    return nullptr;
}

std::optional<std::span<const unsigned char>> PeFile::Data(std::uint32_t rva, std::uint32_t size) const {
    const Section* section = SectionAt(rva);
    if (section == nullptr) return std::nullopt;
    const std::uint64_t within = rva - section->rva;
    // A section may be larger in memory than in the file; the loader fills the rest with zeros,
    // and there are no bytes here to return for it. With 0x200 bytes in the file, 4 bytes at 0x1FE
    // would end at 0x202 and give nothing.
    const std::uint64_t held = std::min(section->file_size, section->Extent());
    if (within + size > held) return std::nullopt;
    // The headers made sure every section's raw data lies in the file.
    return std::span<const unsigned char>(bytes_).subspan(static_cast<std::size_t>(section->file_offset + within), size);
}

std::span<const unsigned char> PeFile::DataOrThrow(std::uint32_t rva, std::uint32_t size, const std::string& what) const {
    if (const auto data = Data(rva, size)) return *data;
    // Data gives the same empty answer for both failures, so the section is looked up again to
    // tell them apart in the message.
    const Section* section = SectionAt(rva);
    if (section == nullptr) throw PeError(what + " at " + Hex(rva) + " lies in no section of the file");
    throw PeError(what + " (" + std::to_string(size) + " bytes at " + Hex(rva) + ") runs past the data section " + section->name + " has in the file");
}

std::uint32_t PeFile::U32At(std::uint32_t rva) const { return Bytes(DataOrThrow(rva, 4, "a 32-bit value"), "a value").U32(0); }

std::string PeFile::TextAt(std::uint32_t rva) const {
    const Section* section = SectionAt(rva);
    if (section == nullptr) throw PeError("text at " + Hex(rva) + " lies in no section");
    const std::uint64_t within = rva - section->rva;
    const std::uint64_t held = std::min(section->file_size, section->Extent());
    // One more than the longest text, to leave room for its NUL. No room is left where the RVA
    // falls in the part of a section that the file does not hold, and the text is then refused.
    const std::uint64_t room = within < held ? std::min<std::uint64_t>(held - within, kMostTextLength + 1) : 0;
    const auto* begin = bytes_.data() + section->file_offset + within;
    const void* end = room ? std::memchr(begin, 0, static_cast<std::size_t>(room)) : nullptr;
    if (end == nullptr) throw PeError("text at " + Hex(rva) + " does not end within " + std::to_string(kMostTextLength) + " characters in the file");
    return std::string(reinterpret_cast<const char*>(begin), static_cast<const unsigned char*>(end) - begin);
}

const Resource* PeFile::FindResource(const ResourceKey& type, const ResourceKey& name) const {
    for (const Resource& resource : resources_)
        if (resource.type == type && resource.name == name) return &resource;
    return nullptr;
}

void PeFile::ReadHeaders() {
    const Bytes file(bytes_, "the file");
    if (bytes_.empty()) throw PeError("is empty");
    // A file of the single byte 'M' passes here and is reported below as cut short, which is
    // nearer the truth than having no MZ header.
    if (bytes_[0] != 'M' || (bytes_.size() > 1 && bytes_[1] != 'Z')) throw PeError("is not a Windows module: no MZ header");
    if (bytes_.size() < 0x40) throw PeError(CutShort(bytes_.size(), 0x40, "the MZ header"));
    // Held in 64 bits, so that adding to an offset close to 4 GiB cannot wrap and slip under the
    // size check. The 24 bytes are the 4 of the signature and the 20 of the COFF header.
    const std::uint64_t pe = file.U32(0x3C);
    if (pe + 24 > bytes_.size()) throw PeError(CutShort(bytes_.size(), pe + 24, "the PE header"));
    if (file.U32(pe) != kPeSignature) throw PeError("is a DOS program, not a Windows module (no PE header at " + Hex(pe) + ")");
    const std::uint64_t coff = pe + 4;
    machine_ = file.U16(coff);
    const std::uint16_t section_count = file.U16(coff + 2);
    const std::uint16_t optional_size = file.U16(coff + 16);
    characteristics_ = file.U16(coff + 18);
    const std::uint64_t optional = coff + 20;
    if (optional_size < 2 || optional + optional_size > bytes_.size())
        throw PeError(optional_size < 2 ? "has no optional header" : CutShort(bytes_.size(), optional + optional_size, "the optional header"));
    // Read before the size is held against PE32's 96 bytes, so that a 64-bit module is named as
    // one whatever its header size.
    optional_magic_ = file.U16(optional);
    if (optional_magic_ == kMagicPe32Plus) throw PeError("is a 64-bit Windows module (PE32+); gauges of this panel are 32-bit (PE32)");
    if (optional_magic_ != kMagicPe32) throw PeError("has an optional header of magic " + Hex(optional_magic_, 4) + ", neither PE32 nor PE32+");
    if (optional_size < 96) throw PeError("has an optional header of " + std::to_string(optional_size) + " bytes, less than PE32's 96");
    entry_point_ = file.U32(optional + 16);
    image_base_ = file.U32(optional + 28);
    // The count in the header may claim more entries than there is room for, so the smaller one
    // holds: 224 bytes of optional header leave (224 - 96) / 8 = 16. Entries past it read as 0,
    // which below means the directory is absent.
    const std::uint32_t directory_count = std::min<std::uint32_t>(file.U32(optional + 92), (optional_size - 96) / 8);
    const auto directory = [&](std::uint32_t index) -> std::pair<std::uint32_t, std::uint32_t> {
        if (index >= directory_count) return {0, 0};
        return {file.U32(optional + 96 + index * 8), file.U32(optional + 100 + index * 8)};
    };

    if (section_count > kMostSections) throw PeError("has " + std::to_string(section_count) + " sections, more than the " + std::to_string(kMostSections) + " Windows loads");
    // The table starts where the optional header ends by its stated size, not at a fixed distance.
    const std::uint64_t table = optional + optional_size;
    if (table + std::uint64_t{section_count} * 40 > bytes_.size())
        throw PeError(CutShort(bytes_.size(), table + std::uint64_t{section_count} * 40, "the section table"));
    for (std::uint16_t i = 0; i < section_count; ++i) {
        const std::uint64_t at = table + std::uint64_t{i} * 40;
        Section section;
        const auto* name = reinterpret_cast<const char*>(bytes_.data() + static_cast<std::size_t>(at));
        // A name of exactly 8 characters has no NUL after it, so its length has to be bounded.
        section.name.assign(name, strnlen(name, 8));
        for (char& c : section.name)
            if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) c = '?';
        section.virtual_size = file.U32(at + 8);
        section.rva = file.U32(at + 12);
        section.file_size = file.U32(at + 16);
        section.file_offset = file.U32(at + 20);
        section.characteristics = file.U32(at + 36);
        // Data and TextAt rely on this check and index the bytes without repeating it. The sum is
        // made in 64 bits, since offset and size together can pass 4 GiB.
        if (section.file_size != 0 && std::uint64_t{section.file_offset} + section.file_size > bytes_.size())
            throw PeError(CutShort(bytes_.size(), std::uint64_t{section.file_offset} + section.file_size, "section " + section.name));
        if (std::uint64_t{section.rva} + section.Extent() > UINT32_MAX) throw PeError("section " + section.name + " reaches past 4 GiB of image");
        // The offset of a section without data was not checked above, so it is not kept.
        if (section.file_size == 0) section.file_offset = 0;
        sections_.push_back(std::move(section));
    }

    // Each directory on its own: a damaged one is its fault, the rest still read.
    const auto guarded = [](std::string& fault, auto read) {
        try {
            read();
        } catch (const PeError& error) {
            fault = error.what();
        }
    };
    const auto exports = directory(kDirectoryExports), imports = directory(kDirectoryImports);
    const auto relocations = directory(kDirectoryRelocations), resources = directory(kDirectoryResources);
    if (exports.first != 0) guarded(export_fault_, [&] { ReadExports(exports.first, exports.second); });
    if (imports.first != 0) guarded(import_fault_, [&] { ReadImports(imports.first); });
    if (relocations.first != 0) guarded(relocation_fault_, [&] { ReadRelocations(relocations.first, relocations.second); });
    // Outside the guard, so that entries read before a fault are sorted too.
    std::sort(relocations_.begin(), relocations_.end());
    if (resources.first != 0) guarded(resource_fault_, [&] { ReadResources(resources.first); });
}

void PeFile::ReadExports(std::uint32_t rva, std::uint32_t size) {
    const Bytes directory(DataOrThrow(rva, 40, "the export directory"), "the export directory");
    // Names and ordinals are parallel tables: entry i of the second is the index into the address
    // table for name i. With a base of 1, a name whose entry is 4 has the fifth address, which is
    // ordinal 5.
    const std::uint32_t base = directory.U32(16), function_count = directory.U32(20), name_count = directory.U32(24);
    const std::uint32_t functions = directory.U32(28), names = directory.U32(32), ordinals = directory.U32(36);
    // The counts come from the file and are bounded before they are multiplied into table sizes
    // and used to allocate.
    if (function_count > kMostExports || name_count > function_count)
        throw PeError("the export directory lists " + std::to_string(function_count) + " addresses and " + std::to_string(name_count) + " names");
    const Bytes addresses(DataOrThrow(functions, function_count * 4, "the export address table"), "the export address table");
    const Bytes name_table(DataOrThrow(names, name_count * 4, "the export name table"), "the export name table");
    const Bytes ordinal_table(DataOrThrow(ordinals, name_count * 2, "the export ordinal table"), "the export ordinal table");
    // An address inside the export directory itself is not code but the text of a forward to
    // another module's function.
    const auto forwarded = [&](std::uint32_t address) { return address >= rva && address - rva < size; };
    std::vector<bool> named(function_count, false);
    for (std::uint32_t i = 0; i < name_count; ++i) {
        const std::uint16_t index = ordinal_table.U16(2 * i);
        if (index >= function_count) throw PeError("export name " + std::to_string(i + 1) + " points past the export address table");
        named[index] = true;
        const std::uint32_t address = addresses.U32(4 * index);
        exports_.push_back({TextAt(name_table.U32(4 * i)), address, forwarded(address)});
    }
    // What no name pointed to is exported by ordinal alone and listed by number: base 1 and index
    // 4 give "#5". A zero address is an unused number in the range.
    for (std::uint32_t i = 0; i < function_count; ++i) {
        const std::uint32_t address = addresses.U32(4 * i);
        if (!named[i] && address != 0) exports_.push_back({"#" + std::to_string(std::uint64_t{base} + i), address, forwarded(address)});
    }
}

void PeFile::ReadImports(std::uint32_t rva) {
    for (int i = 0;; ++i) {
        // The list has no count, only an empty descriptor at its end, so a damaged one could
        // otherwise run on far into the section.
        if (i == kMostImportedLibraries) throw PeError("the import directory does not end within " + std::to_string(kMostImportedLibraries) + " libraries");
        const Bytes descriptor(DataOrThrow(rva + 20 * static_cast<std::uint32_t>(i), 20, "an import descriptor"), "an import descriptor");
        const std::uint32_t lookup = descriptor.U32(0), name = descriptor.U32(12), thunks = descriptor.U32(16);
        if (name == 0 && thunks == 0) break;
        Import import{TextAt(name), {}};
        // The lookup table is preferred because the thunks may already hold bound addresses
        // instead of names. Some linkers leave it out, and then the thunks carry the names.
        const std::uint32_t table = lookup != 0 ? lookup : thunks;
        for (int j = 0;; ++j) {
            if (j == kMostImportsOfOneLibrary) throw PeError("the imports of " + import.library + " do not end");
            // With the top bit set the low 16 bits are an ordinal, so 0x80000007 gives "#7".
            // Otherwise it is the RVA of a 2-byte hint with the name behind it, hence the + 2.
            const std::uint32_t thunk = U32At(table + 4 * static_cast<std::uint32_t>(j));
            if (thunk == 0) break;
            import.functions.push_back(thunk & 0x80000000 ? "#" + std::to_string(thunk & 0xFFFF) : TextAt(thunk + 2));
        }
        // Added only once its list is complete: a fault within one library drops that library and
        // keeps those before it.
        imports_.push_back(std::move(import));
    }
}

void PeFile::ReadRelocations(std::uint32_t rva, std::uint32_t size) {
    const Bytes blocks(DataOrThrow(rva, size, "the base relocations"), "the base relocations");
    for (std::uint64_t at = 0; at + 8 <= size;) {
        const std::uint32_t page = blocks.U32(at), block_size = blocks.U32(at + 4);
        // The size includes the block's own 8-byte header. Anything smaller is refused, since a
        // size of 0 would keep the loop at the same block for ever.
        if (block_size < 8 || block_size % 2 != 0 || block_size > size - at)
            throw PeError("the base relocation block at offset " + Hex(at) + " gives a size of " + std::to_string(block_size) + " bytes");
        // Entries are 2 bytes each, so a block of 12 bytes holds two.
        for (std::uint64_t entry = at + 8; entry + 2 <= at + block_size; entry += 2) {
            const std::uint16_t field = blocks.U16(entry);
            const std::uint16_t type = field >> 12;
            if (type == kRelocationPadding) continue;
            if (type != kRelocationHighLow) throw PeError("a base relocation of type " + std::to_string(type) + ", which a 32-bit module has none of");
            if (relocations_.size() == kMostRelocations) throw PeError("more than " + std::to_string(kMostRelocations) + " base relocations");
            // The top 4 bits were the type, the low 12 are the place in the page: 0x3004 in the
            // block for page 0x1000 is type 3 at RVA 0x1004.
            relocations_.push_back(page + (field & 0x0FFFu));
        }
        at += block_size;
    }
}

}  // namespace host::pe
