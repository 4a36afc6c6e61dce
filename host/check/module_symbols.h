// The symbol table of a module file (its .symtab, local symbols included),
// read from the file on disk with every offset checked, and demangled.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace host::check {

struct ModuleSymbol {
    std::string name;       // demangled
    std::uintptr_t address; // in the loaded image (file address + bias)
    std::size_t size;
    bool function;
};

class ModuleSymbols {
public:
    // Nothing when the file is no ELF file of this machine's class or has no symbol table.
    static std::optional<ModuleSymbols> Read(const std::filesystem::path& file, std::uintptr_t bias);

    const ModuleSymbol* FunctionAt(const void* address) const;
    const ModuleSymbol* ObjectNamed(const std::string& name) const;
    const ModuleSymbol* ObjectEndingWith(const std::string& tail) const;  // the first data symbol whose name ends so

private:
    std::vector<ModuleSymbol> symbols_;
};

// The template arguments of the class a demangled member name belongs to:
// "ns::Frame<A, &b, C<D, E> >::Install(void*)" gives {"A", "&b", "C<D, E>"}.
std::vector<std::string> TemplateArguments(const std::string& demangled, const std::string& class_name);

}  // namespace host::check
