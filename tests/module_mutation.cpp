/*
 * Edits a 64-bit ELF module as bytes in memory and saves the result as a file. Symbol turns a data
 * symbol's name into its address; from there Put32 changes a plain field, through FileOffset, and
 * Point redirects a pointer, through its relocation. All of them work on the one bytes_, and the
 * edits return the object so that they can be chained. Cut belongs last, since the tables the
 * lookups read may lie in what it drops.
 */
#include "module_mutation.h"

#include <cxxabi.h>
#include <elf.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace testing_support {
namespace {

// Copying with memcpy lets offset be unaligned. Testing offset against the size first keeps the
// subtraction from wrapping: of 100 bytes, an 8-byte T can be read at 92 but not at 93.
template <class T>
T At(const std::vector<unsigned char>& bytes, std::size_t offset) {
    if (offset > bytes.size() || sizeof(T) > bytes.size() - offset) throw std::runtime_error("module file: read past its end");
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// A name that is not mangled, such as a C symbol's, comes back as it is. The demangler allocates
// with malloc, hence free.
std::string Demangled(const char* name) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> plain(abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
    return status == 0 && plain ? std::string(plain.get()) : std::string(name);
}

}  // namespace

ModuleMutation::ModuleMutation(const std::filesystem::path& module) {
    std::ifstream in(module, std::ios::binary);
    bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // The length is tested first because the other tests index the bytes. A file that could not be
    // opened gives no bytes and is refused here too.
    if (bytes_.size() < sizeof(Elf64_Ehdr) || std::memcmp(bytes_.data(), ELFMAG, SELFMAG) != 0 || bytes_[EI_CLASS] != ELFCLASS64)
        throw std::runtime_error(module.string() + ": not a 64-bit ELF module");
}

std::uint64_t ModuleMutation::Symbol(const std::string& name) const {
    const auto elf = At<Elf64_Ehdr>(bytes_, 0);
    for (std::size_t i = 0; i < elf.e_shnum; ++i) {
        const auto table = At<Elf64_Shdr>(bytes_, elf.e_shoff + i * sizeof(Elf64_Shdr));
        // This is the full symbol table, not the dynamic one, so a module stripped of it has no
        // symbol to find here.
        if (table.sh_type != SHT_SYMTAB) continue;
        const auto names = At<Elf64_Shdr>(bytes_, elf.e_shoff + table.sh_link * sizeof(Elf64_Shdr));
        for (std::size_t s = 0; s < table.sh_size / sizeof(Elf64_Sym); ++s) {
            const auto symbol = At<Elf64_Sym>(bytes_, table.sh_offset + s * sizeof(Elf64_Sym));
            if (ELF64_ST_TYPE(symbol.st_info) != STT_OBJECT || symbol.st_name >= names.sh_size) continue;
            const char* text = reinterpret_cast<const char*>(bytes_.data() + names.sh_offset + symbol.st_name);
            if (Demangled(text) == name) return symbol.st_value;
        }
    }
    throw std::runtime_error("module file: no data symbol " + name);
}

std::size_t ModuleMutation::FileOffset(std::uint64_t address) const {
    const auto elf = At<Elf64_Ehdr>(bytes_, 0);
    for (std::size_t i = 0; i < elf.e_phnum; ++i) {
        const auto segment = At<Elf64_Phdr>(bytes_, elf.e_phoff + i * sizeof(Elf64_Phdr));
        // The limit is p_filesz, not p_memsz: zero-filled data past it has no bytes in the file,
        // and its address is refused.
        if (segment.p_type == PT_LOAD && address >= segment.p_vaddr && address - segment.p_vaddr < segment.p_filesz)
            return segment.p_offset + (address - segment.p_vaddr);
    }
    throw std::runtime_error("module file: address in no segment's file bytes");
}

ModuleMutation& ModuleMutation::Cut(std::size_t size) {
    bytes_.resize(std::min(size, bytes_.size()));
    return *this;
}

// Finds the entry from which the loader fills the pointer at slot with load base plus addend, and
// returns that entry's own file offset. A pointer bound through a symbol has another relocation
// type and is not found.
std::size_t ModuleMutation::Relocation(std::uint64_t slot) const {
    const auto elf = At<Elf64_Ehdr>(bytes_, 0);
    for (std::size_t i = 0; i < elf.e_shnum; ++i) {
        const auto section = At<Elf64_Shdr>(bytes_, elf.e_shoff + i * sizeof(Elf64_Shdr));
        if (section.sh_type != SHT_RELA) continue;
        for (std::size_t r = 0; r < section.sh_size / sizeof(Elf64_Rela); ++r) {
            const std::size_t offset = section.sh_offset + r * sizeof(Elf64_Rela);
            const auto relocation = At<Elf64_Rela>(bytes_, offset);
            if (relocation.r_offset == slot && ELF64_R_TYPE(relocation.r_info) == R_X86_64_RELATIVE) return offset;
        }
    }
    throw std::runtime_error("module file: no relocation fills the pointer at that address");
}

ModuleMutation& ModuleMutation::Point(std::uint64_t slot, std::uint64_t target) {
    const std::size_t offset = Relocation(slot);
    auto relocation = At<Elf64_Rela>(bytes_, offset);
    // The loader writes the pointer from the addend, so a value put in the slot itself would be
    // overwritten at load.
    relocation.r_addend = static_cast<Elf64_Sxword>(target);
    std::memcpy(bytes_.data() + offset, &relocation, sizeof relocation);
    return *this;
}

std::uint64_t ModuleMutation::Target(std::uint64_t slot) const { return static_cast<std::uint64_t>(At<Elf64_Rela>(bytes_, Relocation(slot)).r_addend); }

ModuleMutation& ModuleMutation::Put32(std::uint64_t at, std::uint32_t value) {
    const std::size_t offset = FileOffset(at);
    if (bytes_.size() - offset < sizeof value) throw std::runtime_error("module file: field past its end");
    std::memcpy(bytes_.data() + offset, &value, sizeof value);
    return *this;
}

void ModuleMutation::Save(const std::filesystem::path& file) const {
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bytes_.data()), static_cast<std::streamsize>(bytes_.size()));
}

}  // namespace testing_support
