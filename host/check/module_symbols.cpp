/*
 * Loads a whole ELF file into memory, walks its section headers for symbol tables and turns each
 * defined function or data object into an entry with a demangled name and a loaded address.
 * Offsets taken from the file are checked against the buffer before anything is read through them.
 * The lookups then scan that list from the front, so the earliest match in table order wins.
 * TemplateArguments works on text alone and picks apart the demangled names this produces.
 */
#include "module_symbols.h"

#include <cxxabi.h>
#include <link.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>

#include "line_file.h"

namespace host::check {
namespace {

constexpr std::uintmax_t kLargestFile = 256u << 20;

std::string Demangle(const char* name) {
    // The demangler also accepts bare type codes, so without this test a C symbol called "i" would
    // come back as "int".
    if (std::strncmp(name, "_Z", 2) != 0) return name;
    int status = 0;
    // The demangler returns a malloc'd buffer, so it has to be released with free.
    std::unique_ptr<char, decltype(&std::free)> plain(abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
    return status == 0 && plain ? std::string(plain.get()) : std::string(name);
}

template <class T>
bool CopyAt(const std::vector<char>& bytes, std::uint64_t offset, T& value) {
    // Subtracting after the first test cannot wrap, as offset + sizeof(T) could. With 100 bytes,
    // an 8-byte value at offset 96 fails because only 4 remain.
    if (offset > bytes.size() || sizeof(T) > bytes.size() - offset) return false;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return true;
}

}  // namespace

std::optional<ModuleSymbols> ModuleSymbols::Read(const std::filesystem::path& file, std::uintptr_t bias) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (error || size > kLargestFile) return std::nullopt;
    std::vector<char> bytes(size);
    std::ifstream in(file, std::ios::binary);
    if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) return std::nullopt;

    ElfW(Ehdr) elf;
    if (!CopyAt(bytes, 0, elf) || std::memcmp(elf.e_ident, ELFMAG, SELFMAG) != 0) return std::nullopt;
    // ElfW picks the structures of this process's pointer width, so a file of the other class
    // would be misread.
    const unsigned char own_class = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
    if (elf.e_ident[EI_CLASS] != own_class || elf.e_shentsize != sizeof(ElfW(Shdr))) return std::nullopt;
    const auto section = [&](std::size_t index, ElfW(Shdr)& header) {
        return index < elf.e_shnum && CopyAt(bytes, elf.e_shoff + index * sizeof(ElfW(Shdr)), header);
    };

    ModuleSymbols result;
    for (std::size_t i = 0; i < elf.e_shnum; ++i) {
        ElfW(Shdr) table, names;
        if (!section(i, table) || table.sh_type != SHT_SYMTAB || !section(table.sh_link, names)) continue;
        if (names.sh_offset > bytes.size() || names.sh_size > bytes.size() - names.sh_offset) continue;
        // An unexpected entry size gives a count of zero, which skips the table.
        const std::size_t count = table.sh_entsize == sizeof(ElfW(Sym)) ? table.sh_size / sizeof(ElfW(Sym)) : 0;
        for (std::size_t s = 0; s < count; ++s) {
            ElfW(Sym) symbol;
            if (!CopyAt(bytes, table.sh_offset + s * sizeof(ElfW(Sym)), symbol)) break;
            const int type = ELF64_ST_TYPE(symbol.st_info);
            // Undefined symbols have no address here. The name offset must lie inside the string
            // table, or the subtraction in the memchr below would wrap.
            if ((type != STT_FUNC && type != STT_OBJECT) || symbol.st_shndx == SHN_UNDEF || symbol.st_name >= names.sh_size) continue;
            const char* name = bytes.data() + names.sh_offset + symbol.st_name;
            // Without a terminator inside the table, Demangle would read on past it.
            if (std::memchr(name, '\0', names.sh_size - symbol.st_name) == nullptr) continue;
            result.symbols_.push_back({Demangle(name), bias + symbol.st_value, symbol.st_size, type == STT_FUNC});
        }
    }
    if (result.symbols_.empty()) return std::nullopt;
    return result;
}

// Matches a function's first address only; one in the middle of its body gives null. The pointer
// returned leads into symbols_ and lasts no longer than that list.
const ModuleSymbol* ModuleSymbols::FunctionAt(const void* address) const {
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    for (const ModuleSymbol& symbol : symbols_)
        if (symbol.function && symbol.address == at) return &symbol;
    return nullptr;
}

const ModuleSymbol* ModuleSymbols::ObjectNamed(const std::string& name) const {
    for (const ModuleSymbol& symbol : symbols_)
        if (!symbol.function && symbol.name == name) return &symbol;
    return nullptr;
}

const ModuleSymbol* ModuleSymbols::ObjectEndingWith(const std::string& tail) const {
    for (const ModuleSymbol& symbol : symbols_)
        if (!symbol.function && symbol.name.ends_with(tail)) return &symbol;
    return nullptr;
}

std::vector<std::string> TemplateArguments(const std::string& demangled, const std::string& class_name) {
    const std::string opening = class_name + "<";
    const auto start = demangled.find(opening);
    if (start == std::string::npos) return {};
    std::vector<std::string> arguments;
    std::string current;
    int depth = 0;
    for (std::size_t i = start + opening.size(); i < demangled.size(); ++i) {
        const char c = demangled[i];
        if (c == '<' || c == '(') ++depth;
        if (c == ')') --depth;
        // The closing bracket is tested before depth drops. In "Frame<A, C<D, E> >" the inner '<'
        // raises depth to 1, so the comma after D is kept, the next '>' returns it to 0 and the
        // last one ends the list.
        if (c == '>' && depth == 0) {
            arguments.emplace_back(Trim(current));
            return arguments;
        }
        if (c == '>') --depth;
        if (c == ',' && depth == 0) {
            arguments.emplace_back(Trim(current));
            current.clear();
            continue;
        }
        current.push_back(c);
    }
    return {};  // the argument list never closed
}

}  // namespace host::check
