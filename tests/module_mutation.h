// A built module's file, changed the way a broken build or a wrong record
// would leave it, for tests of what the host and `check` make of it. Records
// are found through the file's symbol table; a pointer is changed through its
// relocation, which is what the loader writes into the record.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

class ModuleMutation {
public:
    explicit ModuleMutation(const std::filesystem::path& module);

    std::size_t Size() const { return bytes_.size(); }
    // The file address of a data symbol, by its demangled name ("Linkage",
    // "gauge::(anonymous namespace)::Background"). Throws std::runtime_error when there is none.
    std::uint64_t Symbol(const std::string& name) const;

    // Keeps the first `size` bytes, as a linker leaves a file it is still writing.
    ModuleMutation& Cut(std::size_t size);
    // The pointer at file address `slot` points at file address `target` once loaded.
    ModuleMutation& Point(std::uint64_t slot, std::uint64_t target);
    // Where the pointer at file address `slot` points once loaded, as a file address.
    std::uint64_t Target(std::uint64_t slot) const;
    // A 32-bit field of initialised data.
    ModuleMutation& Put32(std::uint64_t at, std::uint32_t value);

    void Save(const std::filesystem::path& file) const;

private:
    std::size_t FileOffset(std::uint64_t address) const;
    // The file offset of the relocation that fills the pointer at `slot`.
    std::size_t Relocation(std::uint64_t slot) const;
    std::vector<unsigned char> bytes_;
};

}  // namespace testing_support
