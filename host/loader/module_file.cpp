/*
 * Checks that a module file is whole and of a sort this host loads. VetModuleFile stamps the file,
 * reads it once, has ModuleImageFault judge the bytes and stamps it again; ModuleImageFault picks
 * ElfFault or PeFault by the opening bytes. Their result is text that follows the file's name in a
 * message, and an empty string means no fault was found. CheckModuleFileUnchanged compares the
 * file with an earlier stamp, so it belongs after the load.
 */
#include "module_file.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "hex.h"
#include "host_error.h"
#include "pe_file.h"
#include "record_limits.h"

namespace host {
namespace {

using Bytes = std::span<const unsigned char>;

// Little-endian fields at an offset; nothing when they lie past the end.
std::optional<std::uint64_t> Field(Bytes bytes, std::uint64_t offset, std::size_t width) {
    // Subtracting from the size avoids offset + width, which could wrap. In 64 bytes, a width of 8
    // at offset 60 gives nothing, as 4 are left.
    if (offset > bytes.size() || width > bytes.size() - offset) return std::nullopt;
    std::uint64_t value = 0;
    // Within the bytes, so within what a size_t counts.
    for (std::size_t i = 0; i < width; ++i) value |= std::uint64_t{bytes[static_cast<std::size_t>(offset) + i]} << (8 * i);
    return value;
}

// A field past the end reads as 0, just like a field that holds 0, so callers check the size
// before they rely on one.
std::uint64_t U16(Bytes bytes, std::uint64_t offset) { return Field(bytes, offset, 2).value_or(0); }
std::uint64_t U32(Bytes bytes, std::uint64_t offset) { return Field(bytes, offset, 4).value_or(0); }
std::uint64_t U64(Bytes bytes, std::uint64_t offset) { return Field(bytes, offset, 8).value_or(0); }

// The end of [offset, offset + count * size), or UINT64_MAX where it overflows.
std::uint64_t End(std::uint64_t offset, std::uint64_t count, std::uint64_t size) {
    // Tests the product by division, without forming it. Two entries of 56 bytes at offset 64 end
    // at 176; an end past 64 bits becomes UINT64_MAX, which CutShort words differently.
    if (size != 0 && count > (UINT64_MAX - offset) / size) return UINT64_MAX;
    return offset + count * size;
}

std::string CutShort(std::size_t size, std::uint64_t needed) {
    if (needed == UINT64_MAX) return "its headers give sizes past any file";
    return "cut short at " + std::to_string(size) + " of " + std::to_string(needed) +
           " bytes (as a linker leaves a file it is still writing; load it again once the build has finished)";
}

// Null for a machine not listed, and ElfFault then prints its number. The values of kOwnMachine
// must stay listed, because that name is used without a null check.
const char* MachineName(std::uint64_t machine) {
    switch (machine) {
        case 3: return "i386";
        case 40: return "ARM";
        case 62: return "x86-64";
        case 183: return "AArch64";
        default: return nullptr;
    }
}

#if defined(__x86_64__)
constexpr std::uint64_t kOwnMachine = 62;
#elif defined(__aarch64__)
constexpr std::uint64_t kOwnMachine = 183;
#elif defined(__arm__)
constexpr std::uint64_t kOwnMachine = 40;
#else
constexpr std::uint64_t kOwnMachine = 3;
#endif
constexpr unsigned kOwnElfClass = sizeof(void*) == 8 ? 2 : 1;

#if defined(_WIN32)
constexpr bool kHostLoadsElf = false;
#else
constexpr bool kHostLoadsElf = true;
#endif

// ELF: the header, the program headers and every segment's bytes, and the
// section headers, all inside the file.
std::string ElfFault(Bytes bytes) {
    // The first 16 bytes hold the class, which sets the header's size. A shorter file is measured
    // against the larger header, 64 bytes.
    if (bytes.size() < 16) return CutShort(bytes.size(), 64);
    const unsigned elf_class = bytes[4];
    if (!kHostLoadsElf) return "is a Linux module (ELF); check it with gauge-host check on Linux, and build the .gau for Windows with the windows-i686 preset";
    if (elf_class != 1 && elf_class != 2) return "is an ELF file of unknown class " + std::to_string(elf_class);
    if (elf_class != kOwnElfClass)
        return "is a " + std::string(elf_class == 1 ? "32" : "64") + "-bit ELF module; this host loads " + (kOwnElfClass == 1 ? "32" : "64") + "-bit ones";
    if (bytes[5] != 1) return "is a big-endian ELF file; this host loads little-endian ones";
    const bool wide = elf_class == 2;
    const std::uint64_t header_size = wide ? 64 : 52;
    if (bytes.size() < header_size) return CutShort(bytes.size(), header_size);
    const std::uint64_t type = U16(bytes, 16), machine = U16(bytes, 18);
    if (type != 3) return "is an ELF file of type " + std::to_string(type) + ", not a shared library (type 3)";
    if (machine != kOwnMachine) {
        const char* name = MachineName(machine);
        return "is an ELF module for " + (name ? std::string(name) : "machine " + std::to_string(machine)) + ", not for this host's " + MachineName(kOwnMachine);
    }
    const std::uint64_t phoff = wide ? U64(bytes, 32) : U32(bytes, 28);
    const std::uint64_t shoff = wide ? U64(bytes, 40) : U32(bytes, 32);
    const std::uint64_t phentsize = U16(bytes, wide ? 54 : 42), phnum = U16(bytes, wide ? 56 : 44);
    const std::uint64_t shentsize = U16(bytes, wide ? 58 : 46), shnum = U16(bytes, wide ? 60 : 48);
    const std::uint64_t own_phentsize = wide ? 56 : 32;
    if (phnum == 0) return "is an ELF file without program headers, so nothing of it can be loaded";
    // The loop below reads fields at fixed places in an entry, so the entry size has to be the one
    // those places belong to.
    if (phentsize != own_phentsize) return "has program headers of " + std::to_string(phentsize) + " bytes, not " + std::to_string(own_phentsize);
    // The furthest end of the header and both tables. In a 64-bit file with 2 program headers at
    // 64 and 10 section headers of 64 bytes at 4096, it is max(64, 176, 4736) = 4736.
    std::uint64_t needed = std::max({header_size, End(phoff, phnum, phentsize), shnum ? End(shoff, shnum, shentsize) : 0});
    // Must pass before the loop, which reads the entries and relies on phoff + i * phentsize not
    // wrapping.
    if (needed > bytes.size()) return CutShort(bytes.size(), needed);
    for (std::uint64_t i = 0; i < phnum; ++i) {
        const std::uint64_t at = phoff + i * phentsize;
        const std::uint64_t offset = wide ? U64(bytes, at + 8) : U32(bytes, at + 4);
        const std::uint64_t file_size = wide ? U64(bytes, at + 32) : U32(bytes, at + 16);
        const std::uint64_t memory_size = wide ? U64(bytes, at + 40) : U32(bytes, at + 20);
        // Type 1 is a loadable segment. Its memory may exceed its file bytes, the rest being
        // zero-filled, but not the reverse.
        if (U32(bytes, at) == 1 && file_size > memory_size)
            return "program header " + std::to_string(i + 1) + " loads " + std::to_string(file_size) + " bytes of the file into " +
                   std::to_string(memory_size) + " bytes of memory";
        needed = std::max(needed, End(offset, 1, file_size));
    }
    if (needed > bytes.size()) return CutShort(bytes.size(), needed);
    return {};
}

// PE: what it is, by its machine; then, for this host's loader, the headers,
// the section table and every section's raw data inside the file, as the
// PE reader reads them.
std::string PeFault(Bytes bytes) {
    if (bytes.size() < 0x40) return CutShort(bytes.size(), 0x40);
    const std::uint64_t pe_at = U32(bytes, 0x3C);
    // The 24 bytes are the signature, 4, and the file header, 20. pe_at comes from 32 bits, so
    // this 64-bit sum cannot wrap.
    if (pe_at + 24 > bytes.size()) return CutShort(bytes.size(), pe_at + 24);
    if (U32(bytes, pe_at) != pe::kPeSignature) return "is a DOS program, not a Windows module (no PE header)";
    const std::uint64_t machine = U16(bytes, pe_at + 4);
    const std::string what = machine == pe::kMachineI386 ? "a 32-bit Windows module" : machine == pe::kMachineAmd64 ? "a 64-bit Windows module" : "a Windows module for machine " + Hex(machine, 4);
    // A host that loads ELF stops here whatever the machine, so what follows runs on Windows
    // alone.
    if (kHostLoadsElf)
        return "is " + what + "; this host runs the Linux build of a module (gauge-host check reads this one as it is). Run it with the Windows host, gauge-host.exe (under Wine: tools/wine/wine-run PREFIX gauge-host.exe run ...)";
    if (machine != pe::kMachineI386) return "is " + what + "; this host loads 32-bit ones";
    try {
        const pe::PeFile file(std::vector<unsigned char>(bytes.begin(), bytes.end()));
        if (!(file.Characteristics() & pe::kCharacteristicDll)) return "is a Windows program, not a library (DLL)";
    } catch (const pe::PeError& error) {
        return error.what();
    }
    return {};
}

// Shows the start of the first line, with a dot for a byte outside printable ASCII. A script that
// opens with the line #!/bin/sh gives those 9 characters.
std::string Opening(Bytes bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size() && i < 16; ++i) {
        const unsigned char c = bytes[i];
        if (c == '\n' || c == '\r') break;
        text += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '.';
    }
    return text;
}

ModuleFileStamp ReadStamp(const std::filesystem::path& path) {
    std::error_code error;
    ModuleFileStamp stamp;
    stamp.size = std::filesystem::file_size(path, error);
    if (error) throw HostError(path.string() + ": cannot be read (" + error.message() + ")");
    stamp.time = std::filesystem::last_write_time(path, error);
    return stamp;
}

}  // namespace

std::string ModuleImageFault(Bytes bytes) {
    if (bytes.empty()) return "is empty";
    if (bytes.size() >= 4 && bytes[0] == 0x7F && bytes[1] == 'E' && bytes[2] == 'L' && bytes[3] == 'F') return ElfFault(bytes);
    if (bytes.size() >= 2 && bytes[0] == 'M' && bytes[1] == 'Z') return PeFault(bytes);
    return std::string("is not a module: no ") + (kHostLoadsElf ? "ELF" : "PE") + " library header (it begins \"" + Opening(bytes) + "\")";
}

ModuleFileStamp VetModuleFile(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) throw HostError(path.string() + ": no such module file");
    const ModuleFileStamp before = ReadStamp(path);
    // Tested before the buffer is allocated from this size.
    if (before.size > kMaxModuleFileBytes)
        throw HostError(path.string() + ": is " + std::to_string(before.size) + " bytes, more than a module's " + std::to_string(kMaxModuleFileBytes));
    std::ifstream in(path, std::ios::binary);
    if (!in) throw HostError(path.string() + ": cannot be opened for reading");
    // Read once, and no more than was there: a file that grows meanwhile shows as changed below.
    std::vector<unsigned char> bytes(static_cast<std::size_t>(before.size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A file that shrank since the first stamp gives fewer bytes. Cutting the buffer keeps its
    // zero filling from passing for file content.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    // Reported ahead of a change in the file, so one that is both cut short and still being
    // written is called cut short.
    if (const std::string fault = ModuleImageFault(bytes); !fault.empty()) throw HostError(path.string() + ": " + fault);
    if (ReadStamp(path) != before || bytes.size() != before.size)
        throw HostError(path.string() + ": changed while it was read; load it again once the build has finished");
    return before;
}

void CheckModuleFileUnchanged(const std::filesystem::path& path, const ModuleFileStamp& read) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    const auto time = std::filesystem::last_write_time(path, error);
    // The second call resets `error`, but a failed file_size returns the largest uintmax_t, which
    // is no vetted file's size, so a vanished file still counts as changed.
    if (error || size != read.size || time != read.time)
        throw HostError(path.string() + ": changed while it was loaded; load it again once the build has finished");
}

// A system loader may look up a bare name in its library search path. If no absolute path can be
// had, a relative one gets a directory in front: gauge.gau becomes ./gauge.gau.
std::filesystem::path LoaderPath(const std::filesystem::path& path) {
    std::error_code error;
    auto absolute = std::filesystem::absolute(path, error);
    return error ? std::filesystem::path(".") / path : absolute;
}

}  // namespace host
