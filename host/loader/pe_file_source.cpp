/*
 * Serves the bytes of a module file at the addresses they have at its preferred base. Rva turns an
 * address into a distance from that base, SectionOf finds the one section that holds the whole
 * range, and Read copies from that section.
 */
#include "pe_file_source.h"

#include <algorithm>
#include <cstring>

namespace host {

std::optional<std::uint32_t> PeFileSource::Rva(RecordAddress at) const {
    const RecordAddress base = file_.ImageBase();
    if (at < base || at - base > UINT32_MAX) return std::nullopt;
    return static_cast<std::uint32_t>(at - base);
}

const pe::Section* PeFileSource::SectionOf(RecordAddress at, std::size_t size) const {
    const auto rva = Rva(at);
    if (!rva) return nullptr;
    const pe::Section* section = file_.SectionAt(*rva);
    // Comparing with the room left in the section, not with a summed end address, keeps a huge
    // `size` from wrapping.
    if (section == nullptr || size > section->Extent() - (*rva - section->rva)) return nullptr;
    return section;
}

bool PeFileSource::Holds(RecordAddress at, std::size_t size) const { return SectionOf(at, size) != nullptr; }

bool PeFileSource::InCode(RecordAddress at) const {
    const pe::Section* section = SectionOf(at, 1);
    return section != nullptr && section->Code();
}

bool PeFileSource::Read(RecordAddress at, void* into, std::size_t size) const {
    const pe::Section* section = SectionOf(at, size);
    if (section == nullptr) return false;
    const std::uint32_t within = *Rva(at) - section->rva;
    const std::uint32_t held = std::min(section->file_size, section->Extent());
    auto* out = static_cast<unsigned char*>(into);
    // With 0x200 bytes in the file and an extent of 0x1000, reading 0x20 bytes at 0x1F0 takes 0x10
    // from the file and 0x10 zeros.
    const std::size_t from_file = within < held ? std::min<std::size_t>(size, held - within) : 0;
    if (from_file > 0) std::memcpy(out, file_.DataOrThrow(section->rva + within, static_cast<std::uint32_t>(from_file), "a record").data(), from_file);
    if (size > from_file) std::memset(out + from_file, 0, size - from_file);
    return true;
}

}  // namespace host
